#include "userbase/callers_online.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "host/descriptor.h"
#include "host/error_words.h"

namespace kestrum::userbase {

namespace {

constexpr int kNameOffset = 0;
constexpr int kNameLength = 35;
constexpr int kLineOffset = 72;

// What a name that is no regular file leads to, as a sysop would call it.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

// ", through a link to /dev/zero" when the name is a symbolic link, since
// the sysop sees only the name.
std::string LinkedFrom(const std::string& hostPath) {
    std::array<char, 4096> target{};
    const ssize_t n = ::readlink(hostPath.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return "";
    return ", through a link to " + std::string(target.data(), static_cast<std::size_t>(n));
}

}  // namespace

CallersOnline ReadCallersOnline(Kestrum& k) {
    CallersOnline online;
    const std::string& name = k.ra.useronPath;
    const host::MappedPath mapped = k.paths.map(name);
    if (!mapped.ok()) {
        online.problem = name + " cannot be opened: drive " + std::string(1, mapped.unmappedDrive) +
                         " has no folder on this host (set " + host::DosPaths::driveVariable(mapped.unmappedDrive) +
                         ")";
        return online;
    }
    // Without blocking: a FIFO at the name would hold the open until a
    // writer came. A link is followed; what it leads to must be a file.
    const host::Descriptor fd(::open(mapped.hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        // No file, or not even its folder: nobody is on line.
        if (errno == ENOENT || errno == ENOTDIR) return online;
        online.problem = name + " cannot be opened: " + host::ErrnoInWords(errno);
        return online;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        online.problem = name + " cannot be read: " + host::ErrnoInWords(errno);
        return online;
    }
    if (!S_ISREG(st.st_mode)) {
        online.problem = name + " is not a regular file (" + KindOf(st.st_mode) + LinkedFrom(mapped.hostPath) + ")";
        return online;
    }
    constexpr long long kMostBytes = static_cast<long long>(kMaxLines) * kUseronRecordSize;
    if (st.st_size > kMostBytes) {
        online.problem = name + " holds " + std::to_string(static_cast<long long>(st.st_size)) + " bytes, more than " +
                         std::to_string(kMaxLines) + " lines' records (" + std::to_string(kMostBytes) + " bytes)";
        return online;
    }
    // RemoteAccess may rewrite the file meanwhile: what a read gives is what
    // counts, and never more than one byte past the lines there can be.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kMostBytes) + 1);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            online.problem = name + " cannot be read: " + host::ErrnoInWords(errno);
            return online;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > static_cast<std::size_t>(kMostBytes)) {
        online.problem = name + " grew past " + std::to_string(kMaxLines) + " lines' records while it was read";
        return online;
    }
    if (got % kUseronRecordSize != 0) {
        online.problem = name + " is not a whole number of " + std::to_string(kUseronRecordSize) + "-byte records (" +
                         std::to_string(got) + " bytes)";
        return online;
    }
    for (std::size_t at = 0; at < got; at += kUseronRecordSize) {
        const std::uint8_t* record = bytes.data() + at;
        const int length = std::min<int>(record[kNameOffset], kNameLength);
        if (length == 0) continue;
        online.callers.push_back(
            CallerOnline{record[kLineOffset], std::string(reinterpret_cast<const char*>(record + kNameOffset + 1),
                                                          static_cast<std::size_t>(length))});
    }
    return online;
}

}  // namespace kestrum::userbase
