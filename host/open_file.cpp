#include "host/open_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace kestrum::host {

int OpenExisting(const std::string& hostPath, int flags) {
    const int fd = ::open(hostPath.c_str(), flags | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

namespace {

bool IsSymlink(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

int OpenNoFollow(const std::string& hostPath, int flags, mode_t mode) {
    const int fd = ::open(hostPath.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    // ELOOP alone would read as a looping path; the link at the name is the cause.
    if (fd < 0 && errno == ELOOP && IsSymlink(hostPath)) errno = EACCES;
    return fd;
}

int CreateTemporary(const std::string& hostPath) {
    if (::unlink(hostPath.c_str()) != 0 && errno != ENOENT) return -1;
    const int fd = OpenNoFollow(hostPath, O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) {
        // Something was put at the name after it was cleared.
        if (errno == EEXIST) errno = EACCES;
        return -1;
    }
    // Owner-only whatever the umask; and never less, as the program opens its
    // temporaries again for reading and writing.
    ::fchmod(fd, 0600);
    return fd;
}

}  // namespace kestrum::host
