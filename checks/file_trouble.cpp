/*
 * Turns a failed file operation into a sentence and shows it where a check's findings would stand.
 * Two functions put error numbers into words for the reason of a FileTrouble, and TroubleMessage
 * builds the line from it. ShowFileTrouble draws that line over the findings window and holds the
 * screen until a key comes.
 */
#include "checks/file_trouble.h"

#include <optional>

#include "host/error_words.h"

namespace kestrum::checks {

namespace {

constexpr int kWindowTop = 4;
constexpr int kWindowBottom = 10;
constexpr int kLeft = 2;
// The message ends before the window's right edge.
constexpr std::size_t kMessageWidth = 76;

std::optional<std::string> SystemErrorInWords(int err) {
    if (err == 0) return std::nullopt;
    return host::ErrnoInWords(err);
}

}  // namespace

std::string FileErrorInWords(int fileError, int systemError) { return host::DosFailureInWords(fileError, systemError); }

// The system error goes first, and the IOERR code counts only when that is 0. A code that neither
// the DOS words nor the switch knows is shown by its number.
std::string IoerrInWords(int ioerr, int systemError) {
    if (auto words = SystemErrorInWords(systemError)) return *words;
    if (auto words = host::DosErrorWords(ioerr)) return *words;
    switch (ioerr) {
        case console::kIoerrCloseNotOpen:
        case console::kIoerrNotForWriting: return "the file is not open for writing";
        case console::kIoerrSlotBusy: return "its slot is already in use";
        case console::kIoerrWriteFailed: return "the disk is full";  // not every byte was written
        default: return "error " + std::to_string(ioerr);
    }
}

std::string TroubleMessage(const FileTrouble& trouble) {
    std::string message = "Cannot ";
    message += trouble.action;
    message += ' ';
    message += trouble.file;
    message += ' ';
    message += trouble.name;
    message += ": ";
    message += trouble.reason;
    return message;
}

void ShowFileTrouble(Kestrum& k, const FileTrouble& trouble) {
    // The findings shown so far belong to a pass that did not finish; none
    // of them may stand there as its result.
    k.con.SETCOLOR(15, 1);
    for (int r = kWindowTop; r <= kWindowBottom; ++r) {
        k.con.MOVETO(r, 0);
        k.con.PUTSTR(std::string(console::kCols, ' '));
    }
    k.con.MOVETO(6, kLeft);
    k.con.SETCOLOR(15, 4);
    k.con.PUTSTR(" CHECK NOT COMPLETED ");
    k.con.SETCOLOR(14, 1);
    k.con.PUTLINE(" PRESS ANY KEY");
    k.con.MOVETO(8, kLeft);
    k.con.SETCOLOR(14, 1);
    // A long name or reason loses its end here; the disk-full message for the work file USERS.VEK
    // takes 54 characters and fits.
    k.con.PUTLINE(TroubleMessage(trouble).substr(0, kMessageWidth));
    k.con.MOVETO(9, kLeft);
    k.con.SETCOLOR(15, 1);
    k.con.PUTLINE("The check has no complete result, so no report is shown.");
    // POLLKEY gives an empty result while no key is there, so this loop spins until one arrives.
    while (k.con.POLLKEY().empty()) {
    }
}

}  // namespace kestrum::checks
