#pragma once
// Writing the compiled images: the screen library (all images back to back,
// no header) and, for looking at them, one raw file per image.

#include <filesystem>
#include <string>
#include <vector>

#include "tools/screenc/screen_source.h"

namespace kestrum::screenc {

inline constexpr std::size_t kLibraryImages = 13;

// Returns an empty text on success, otherwise what went wrong.
std::string WriteLibrary(const std::filesystem::path& file, const std::vector<ScreenImage>& images);

// "00.bin" ... "12.bin": the name of image k's file.
std::string ImageFileName(std::size_t k);

// Writes image k as DIR/kk.bin (two digits); creates DIR when needed.
std::string WriteImageFiles(const std::filesystem::path& dir, const std::vector<ScreenImage>& images);

}  // namespace kestrum::screenc
