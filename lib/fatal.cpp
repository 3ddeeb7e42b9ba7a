/*
 * Turns a file error into the end of the run: both entry points meet in one routine that draws the
 * closing screen and then throws, so control never returns to the caller.
 */
#include "lib/fatal.h"

#include <optional>
#include <string>

#include "host/error_words.h"

namespace kestrum::lib {

namespace {

// "Opening USERS.BBS: the file does not exist", then where the name led:
// "(C:\RA\MSGBASE\USERS.BBS = /srv/bbs/ra/msgbase/USERS.BBS)".
void ShowWhatFailed(Kestrum& k, FileError err, const FileFailure& failure) {
    // Cuts after the last backslash, slash or colon, so C:\RA\MSGBASE\USERS.BBS gives USERS.BBS
    // and C:USERS.BBS does too; a name with none of them stays whole.
    const std::size_t slash = failure.name.find_last_of("\\/:");
    const std::string file = slash == std::string::npos ? failure.name : failure.name.substr(slash + 1);
    auto& con = k.con;
    con.SETCOLOR(14, 0);
    con.PUTLINE(failure.operation + " " + file + ": " + host::DosFailureInWords(err, failure.systemError));
    con.SETCOLOR(7, 0);
    const std::string where = failure.hostPath.empty() ? "its drive has no folder on this host" : failure.hostPath;
    con.PUTLINE("(" + failure.name + " = " + where + ")");
}

[[noreturn]] void EndFatally(Kestrum& k, FileError err, const std::optional<FileFailure>& failure) {
    auto& con = k.con;
    con.CLEARSCR();
    con.SETCOLOR(15, 8);
    con.PUTLINE("REMOTEACCESS is currently using the USERBASE and as a safety");
    con.PUTLINE("precaution KESTRUM will not operate. (Prevention is better than cure)");
    con.PUTLINE("Please use KESTRUM only when no-one is online to your BBS.");
    con.PUTLINE(numbers::NUMSTR(static_cast<numbers::Integer>(err)));
    if (failure) ShowWhatFailed(k, err, *failure);
    con.SETCOLOR(7, 0);
    con.PUTLINE(" ");
    // Thrown last, once the screen is drawn; error 5 ends the run as "fatal 5".
    throw FatalEnd{{"fatal " + std::to_string(err)}, err, failure};
}

}  // namespace

// Call this straight after the operation that failed: the next one clears the recorded failure as
// it starts, which would leave only the number to show.
void Fatal(Kestrum& k, FileError err) {
    // A copy: the drawing below goes through the file services too.
    const std::optional<FileFailure> failure = k.files.lastFailure();
    EndFatally(k, err, failure);
}

// The failure is copied into the optional here, so drawing cannot change it.
void Fatal(Kestrum& k, FileError err, const FileFailure& failure) { EndFatally(k, err, failure); }

}  // namespace kestrum::lib
