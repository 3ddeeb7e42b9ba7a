/*
 * Writes compiled images as raw bytes, either all in one library file or one file each. Both ways
 * end in WriteImages, and errors travel up as text, with an empty string for success.
 */
#include "tools/screenc/library_file.h"

#include <fstream>
#include <system_error>

namespace kestrum::screenc {
namespace {

std::string WriteImages(const std::filesystem::path& file, const ScreenImage* first, std::size_t count) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return "cannot create " + file.string();
    out.write(reinterpret_cast<const char*>(first), static_cast<std::streamsize>(count * kImageBytes));
    // Buffered bytes may reach the disk only on close, so the stream is checked again afterwards
    // to catch a late write failure.
    out.close();
    if (!out) return "cannot write " + file.string();
    return {};
}

}  // namespace

std::string ImageFileName(std::size_t k) {
    const std::string number = std::to_string(k);
    return (number.size() < 2 ? "0" + number : number) + ".bin";
}

std::string WriteLibrary(const std::filesystem::path& file, const std::vector<ScreenImage>& images) {
    return WriteImages(file, images.data(), images.size());
}

std::string WriteImageFiles(const std::filesystem::path& dir, const std::vector<ScreenImage>& images) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return "cannot create " + dir.string() + ": " + ec.message();
    for (std::size_t k = 0; k < images.size(); ++k) {
        // The first failure ends the loop; files already written stay in place.
        if (auto error = WriteImages(dir / ImageFileName(k), &images[k], 1); !error.empty()) return error;
    }
    return {};
}

}  // namespace kestrum::screenc
