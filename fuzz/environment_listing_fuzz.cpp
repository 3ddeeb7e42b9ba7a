// Environments of any entries (the input split at zero bytes, which no
// entry can hold): DiscoverRaDirectory writes KESTRUM.$$$, reads it back
// and takes the first variable named RA in any case, whole and upper-cased,
// or ends with the RemoteAccess-only message; either way the listing is gone.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/startup.h"
#include "fuzz/scratch_files.h"
#include "host/program_end.h"
#include "tests/testkit/testkit.h"

namespace {

using kestrum::fuzz::Require;

std::vector<std::string> Entries(std::string_view input) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= input.size(); ++i) {
        if (i == input.size() || input[i] == '\0') {
            entries.emplace_back(input.substr(start, i - start));
            start = i + 1;
        }
    }
    return entries;
}

std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// An entry with a line end in it is not listed: it would read as two lines.
std::optional<std::string> ExpectedRaDirectory(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        if (entry.find_first_of("\r\n") != std::string::npos) continue;
        const std::size_t eq = entry.find('=');
        if (eq != std::string::npos && AsciiUpper(entry.substr(0, eq)) == "RA") return AsciiUpper(entry.substr(3));
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The listing is written in the current directory.
    kestrum::testkit::ScopedCwd cwd(kestrum::fuzz::ScratchFolder());
    const std::vector<std::string> entries = Entries(std::string_view(reinterpret_cast<const char*>(data), size));
    kestrum::testkit::HeadlessContext ctx("", entries);
    std::optional<std::string> found;
    try {
        kestrum::app::DiscoverRaDirectory(ctx.k);
        found = ctx.k.ra.raDirectory;
    } catch (const kestrum::host::ProgramEnd& end) {
        Require(end.reason == "no-ra", "the listing is read without failing: " + end.reason);
    }
    Require(found == ExpectedRaDirectory(entries), "the RA directory is the first RA variable's value");
    Require(!kestrum::testkit::Exists("KESTRUM.$$$"), "the listing is deleted");
    return 0;
}
