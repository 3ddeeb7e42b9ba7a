#include "host/error_words.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace kestrum::host {

std::string ErrnoInWords(int err) {
    switch (err) {
        // A file that may grow no further is, to the sysop, a full disk.
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return "the disk is full";
        case EROFS: return "the disk is read-only";
        case EACCES:
        case EPERM: return "access is denied";
        case ENOENT: return "the file does not exist";
        case ENOTDIR: return "a folder on its path does not exist";
        case EISDIR: return "it is a folder";
        case ELOOP: return "it is a symbolic link";
        case EIO: return "the disk reported an input/output error";
        case EMFILE:
        case ENFILE: return "too many files are open";
        default: break;
    }
    std::string words = std::strerror(err);
    if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}

}  // namespace kestrum::host
