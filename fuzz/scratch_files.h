// What every fuzz target shares: a private folder for the files a reader
// opens, made once per process, and a way to stop on a broken rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrum::fuzz {

// A fresh folder of this process, removed with its files when the process
// exits normally.
const std::string& ScratchFolder();

// Gives the file exactly these bytes, reusing the file once it exists.
void RewriteFile(const std::string& path, const std::uint8_t* data, std::size_t size);

// A reader broke a rule it must keep: says which and aborts, so the fuzzer
// records the input as a crash.
void Require(bool holds, std::string_view rule);

}  // namespace kestrum::fuzz
