#include "companions/node_setup.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <string_view>

#include "console/ui/widgets.h"
#include "lib/fatal.h"

namespace kestrum::companions {

using text::Text;

namespace {

constexpr const char* kUsageFile = "USAGE.CFG";
constexpr int kUsageSlot = 1;
constexpr int kCheckSlot = 2;

constexpr std::array<std::string_view, 10> kNotice{{
    "                                                                       ",
    " KESTRUM v1.02 has a unique feature which allows you to instantly view ",
    " the SYSTEM USAGE graph for each of your lines. Unfortunetly to locate ",
    " the directory's where each line is would take me some time to find as ",
    " I will have to search EVERY directory and EVERY HDD on your system to ",
    " do this.                                                              ",
    "                                                                       ",
    " To reduce this time I will ask you a few questions which will ease the",
    " pain.                                                                 ",
    "                                                                       ",
}};

void ShowNotice(console::Console& con) {
    con.SETCOLOR(12, 15);
    con.PUTLINE(" IMPORTANT! ");
    con.SETCOLOR(12, 0);
    con.PUTLINE(" ");
    con.SETCOLOR(15, 1);
    for (std::string_view line : kNotice) con.PUTLINE(line);
}

// Directories are kept without a trailing backslash; only one is removed.
Text WithoutTrailingBackslash(Text dir) {
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    return dir;
}

// A directory is a node's when its TIMELOG.BBS can be opened for reading.
bool HoldsTimeLog(console::Console& con, const Text& dir) {
    con.TXOPEN(kCheckSlot, console::TextMode::Input, text::Join(dir, "\\TIMELOG.BBS"));
    const bool found = con.IOERR == 0;
    con.TXCLOSE(kCheckSlot);
    return found;
}

void Refuse(console::Console& con, std::string_view message) {
    con.PUTLINE(" ");
    con.SETCOLOR(12, 8);
    con.PUTLINE(message);
}

Text AskFirstLine(console::Console& con) {
    for (;;) {
        con.PUTLINE(" ");
        con.SETCOLOR(10, 0);
        con.PUTSTR("QUESTION:- Tell Me The Full PATH (Inc Drive) Of Line 1 ");
        const Text dir = WithoutTrailingBackslash(con.ASKLINE());
        if (HoldsTimeLog(con, dir)) return dir;
        Refuse(con, "WRONG! Line 1 is NOT stored there, Try again!");
    }
}

Text AskLine(console::Console& con, const Text& number) {
    con.SETCOLOR(14, 0);
    con.NEWLINE();
    con.PUTSTR("Please enter the full PATH (inc) Drive of line ");
    con.PUTSTR(number);
    return WithoutTrailingBackslash(con.ASKLINE());
}

// The directory of line `number`: the proposal when it holds a time log and
// the operator does not answer N, otherwise what is typed, until a typed
// directory holds a time log.
Text LineDirectory(Kestrum& k, const Text& proposal, const Text& number) {
    auto& con = k.con;
    con.SETCOLOR(15, 0);
    bool ask = true;
    Text dir;
    if (HoldsTimeLog(con, proposal)) {
        con.PUTLINE(" ");
        con.PUTSTR("Is this the location of LINE ");
        con.PUTSTR(number);
        con.PUTSTR("   ");
        con.PUTSTR(proposal);
        ask = host::keys::IsLetter(console::WaitKey(k, false), 'N');
        dir = proposal;
    }
    for (;;) {
        if (ask) dir = AskLine(con, number);
        // An accepted proposal is checked once more here.
        if (HoldsTimeLog(con, dir)) return dir;
        Refuse(con, "WRONG! NO VALID line stored there, Try again!");
        ask = true;
    }
}

// The first-run test asks again for as long as USAGE.CFG cannot be opened,
// so a file that cannot be written (a folder or a symlink at the name, a
// full disk) would bring the dialogue back for ever: it ends the run instead.
// A half-written file is removed, or the next start would take it as whole.
// Looks at IOERR of the last operation on the file.
void EndOnUsageFailure(Kestrum& k, bool removeWhatWasWritten) {
    auto& con = k.con;
    const std::uint8_t failure = con.IOERR;
    if (failure == 0) return;
    if (removeWhatWasWritten) {
        con.TXCLOSE(kUsageSlot);
        con.DELFILE(kUsageFile);
    }
    // A write that did not take every byte is, on this host, a full disk.
    const int systemError = failure == console::kIoerrWriteFailed ? ENOSPC : 0;
    lib::Fatal(k, failure, lib::FileFailure{"Writing", kUsageFile, con.hostPath(kUsageFile), systemError});
}

void WriteUsageLine(Kestrum& k, const Text& dir) {
    k.con.TXWRITE(kUsageSlot, dir);
    EndOnUsageFailure(k, true);
    k.con.TXWRITE(kUsageSlot, k.CRLF);
    EndOnUsageFailure(k, true);
}

// What the first-run test will look for: the file, open for reading.
void RequireUsageReadable(Kestrum& k) {
    k.con.TXOPEN(kUsageSlot, console::TextMode::Input, kUsageFile);
    EndOnUsageFailure(k, false);
    k.con.TXCLOSE(kUsageSlot);
}

}  // namespace

void NodeSetUp(Kestrum& k) {
    auto& con = k.con;
    con.TXCLOSE(kUsageSlot);
    ShowNotice(con);

    con.SETCOLOR(11, 0);
    con.PUTLINE(" ");
    con.PUTSTR("QUESTION:- How many lines do you have? (Include You LOCAL Line)");
    const int lines = con.ASKINT();

    const Text first = AskFirstLine(con);
    // Proposals keep all of line 1's directory but its last character and
    // put the line number there: C:\RA\NODE1 proposes C:\RA\NODE2.
    const int kept = std::max(0, static_cast<int>(first.size()) - 1);
    const Text stem = first.substr(0, static_cast<std::size_t>(kept));

    con.TXOPEN(kUsageSlot, console::TextMode::Output, kUsageFile);
    EndOnUsageFailure(k, false);
    WriteUsageLine(k, first);
    con.TXCLOSE(kUsageSlot);
    EndOnUsageFailure(k, true);
    con.TXOPEN(kUsageSlot, console::TextMode::Append, kUsageFile);
    EndOnUsageFailure(k, true);
    for (int line = 2; line <= lines; ++line) {
        const Text number = text::StripLeading(numbers::NUMSTR(static_cast<numbers::Integer>(line)));
        WriteUsageLine(k, LineDirectory(k, text::Join(stem, number), number));
    }
    con.TXCLOSE(kUsageSlot);
    EndOnUsageFailure(k, true);
    RequireUsageReadable(k);
}

}  // namespace kestrum::companions
