/*
 * Turns an errno value into a DOS error number: 0 stays 0, related causes share a branch, and a
 * value without a case gives 31, so an unknown failure never looks like success.
 */
#include "host/dos_error.h"

#include <cerrno>

namespace kestrum::host {

int DosErrorFromErrno(int err) {
    switch (err) {
        case 0: return 0;
        case ENOENT: return 2;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP: return 3;
        case EMFILE:
        case ENFILE: return 4;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR:
        case ETXTBSY: return 5;
        case EBADF: return 6;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return 39;  // DOS "disk full"
        default: return 31;      // DOS "general failure"
    }
}

}  // namespace kestrum::host
