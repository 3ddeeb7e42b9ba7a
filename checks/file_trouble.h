// A check whose work file or report file could not be written or read
// whole has no result: what failed is shown instead of a report, so that a
// cut-short pass never passes for a clean user base.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>

#include "lib/context.h"

namespace kestrum::checks {

struct FileTrouble {
    std::string_view action;  // "write" or "read"
    std::string_view file;    // "the work file", "the report file"
    std::string name;         // as the program names it, e.g. USERS.VEK
    std::string reason;       // in words, e.g. "the disk is full"
};

// Runs one file operation and gives the system error number it left: the
// reason behind a failure code, read before any later call can change it.
// Zero when the operation set none (its failure was the program's own).
template <class Operation>
int SystemErrorOf(Operation&& operation) {
    errno = 0;
    operation();
    return errno;
}

// The words for a failure: from the system error number when there is one,
// else from the code the file services gave (a FileError) or the console's
// text-file code (an IOERR).
std::string FileErrorInWords(int fileError, int systemError);
std::string IoerrInWords(int ioerr, int systemError);

// "Cannot write the work file USERS.VEK: the disk is full"
std::string TroubleMessage(const FileTrouble& trouble);

// Clears the findings window of the check screen, says that the check was
// not completed and why, and waits for a key (no click).
void ShowFileTrouble(Kestrum& k, const FileTrouble& trouble);

}  // namespace kestrum::checks
