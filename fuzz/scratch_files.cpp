/*
 * Gives the fuzz targets a scratch folder, files with exact contents and a check that aborts.
 */
#include "fuzz/scratch_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "tests/testkit/testkit.h"

namespace kestrum::fuzz {

const std::string& ScratchFolder() {
    static const testkit::TempDir folder;
    return folder.path();
}

void RewriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Require(fd >= 0, "the scratch file can be opened");
    std::size_t done = 0;
    // One write may take only part of the data, so the loop goes on from what is done; an empty
    // input just leaves the truncated file.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        Require(n > 0, "the scratch file takes the input");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

void Require(bool holds, std::string_view rule) {
    if (holds) return;
    // A string_view need not end in a zero byte, so its length is passed along.
    std::fprintf(stderr, "fuzz rule broken: %.*s\n", static_cast<int>(rule.size()), rule.data());
    std::abort();
}

}  // namespace kestrum::fuzz
