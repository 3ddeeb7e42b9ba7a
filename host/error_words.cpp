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
    // The system's text starts with a capital, which would look wrong in mid-sentence. The cast is
    // needed because tolower is undefined for negative values other than EOF.
    if (!words.empty()) words[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(words[0])));
    return words;
}

std::optional<std::string> DosErrorWords(int code) {
    switch (code) {
        case 2: return "the file does not exist";
        case 3: return "a folder on its path does not exist";
        case 4: return "too many files are open";
        case 5: return "access is denied";
        case 6: return "the file is not open";
        case 39: return "the disk is full";
        default: return std::nullopt;
    }
}

std::string DosFailureInWords(int dosError, int systemError) {
    if (systemError != 0) return ErrnoInWords(systemError);
    if (auto words = DosErrorWords(dosError)) return *words;
    switch (dosError) {
        case 1: return "the operation is not allowed";
        case 12: return "the access mode is not valid";
        // DOS's "reached the end of the file": the file services give it for
        // a write past the end of a file cut short under their handle.
        case 38: return "the file was cut short by another program";
        case -1: return "no file slot or buffer is free";
        default: return "error " + std::to_string(dosError);
    }
}

}  // namespace kestrum::host
