// System failures in the DOS error numbering that the program reports:
// 2 file not found, 3 path not found, 4 too many open files, 5 access denied,
// 6 invalid handle. Anything else becomes 5 or a nonzero number.
#pragma once

namespace kestrum::host {

int DosErrorFromErrno(int err);

}  // namespace kestrum::host
