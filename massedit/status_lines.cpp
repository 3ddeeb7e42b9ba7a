/*
 * Draws row 23 around a mass change, setting position and colours for its own text. ClearStatusRow
 * belongs before the first changed line, which does not blank the row itself. The end lines start
 * at column 35 or 40, so "Changed " and a name of up to 24 characters stay readable beside them.
 */
#include "massedit/status_lines.h"

#include <string>

#include "console/ui/widgets.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {
constexpr int kStatusRow = 23;
}

void ClearStatusRow(Kestrum& k) {
    k.con.SETCOLOR(15, 0);
    k.con.MOVETO(kStatusRow, 0);
    // One short of the 80 columns, so the cursor does not wrap to row 24.
    k.con.PUTSTR(text::Spaces(79));
}

void ShowChangedLine(Kestrum& k, const userbase::UserFile& file, long record) {
    k.con.MOVETO(kStatusRow, 0);
    k.con.SETCOLOR(15, 0);
    k.con.PUTSTR("Changed ");
    userbase::DrawName(k, file, userbase::RecordOffset(record, userbase::UserRecord::name));
}

namespace {

// "Changes Made To N Users" from the column, the count in white; the text
// behind the count differs between the two layouts.
void ShowChangeCount(Kestrum& k, int col, long count, const char* behind) {
    auto& con = k.con;
    con.MOVETO(kStatusRow, col);
    con.SETCOLOR(10, 0);
    con.PUTSTR("Changes Made To ");
    con.SETCOLOR(15, 0);
    con.PUTSTR(std::to_string(count));
    con.SETCOLOR(10, 0);
    con.PUTSTR(behind);
}

}  // namespace

void ShowNumericEndLine(Kestrum& k, long count) {
    // The fixed text is 16 characters, so the count starts at column 56; with a count of 12, "
    // Users " starts at 58 and the key prompt at 65.
    ShowChangeCount(k, 40, count, " Users ");
    k.con.SETCOLOR(15, 8);
    k.con.PUTLINE(" Press A Key!");
}

void ShowSwitchEndLine(Kestrum& k, long count) {
    ShowChangeCount(k, 35, count, " Users");
    k.con.NEWLINE();
    // The line break has left row 23, so the prompt needs its row set again.
    k.con.MOVETO(kStatusRow, 68);
    k.con.SETCOLOR(15, 0);
    k.con.PUTLINE("Press A Key");
}

void FinishChange(Kestrum& k, bool idle) {
    console::CompletionTune(k);
    console::WaitKey(k, idle);
}

}  // namespace kestrum::massedit
