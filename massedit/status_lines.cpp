#include "massedit/status_lines.h"

#include <string>

#include "console/ui/widgets.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {

namespace {
constexpr int kStatusRow = 23;
}

void ClearStatusRow(Kestrum& k) {
    k.con.SETCOLOR(15, 0);
    k.con.MOVETO(kStatusRow, 0);
    k.con.PUTSTR(text::spaces(79));
}

void ShowChangedLine(Kestrum& k) {
    k.con.MOVETO(kStatusRow, 0);
    k.con.SETCOLOR(15, 0);
    k.con.PUTSTR("Changed ");
    userbase::ShowName(k);
}

void ShowNumericEndLine(Kestrum& k, long count) {
    auto& con = k.con;
    con.MOVETO(kStatusRow, 40);
    con.SETCOLOR(10, 0);
    con.PUTSTR("Changes Made To ");
    con.SETCOLOR(15, 0);
    con.PUTSTR(std::to_string(count));
    con.SETCOLOR(10, 0);
    con.PUTSTR(" Users ");
    con.SETCOLOR(15, 8);
    con.PUTLINE(" Press A Key!");
}

void ShowSwitchEndLine(Kestrum& k, long count) {
    auto& con = k.con;
    con.MOVETO(kStatusRow, 35);
    con.SETCOLOR(10, 0);
    con.PUTSTR("Changes Made To ");
    con.SETCOLOR(15, 0);
    con.PUTSTR(std::to_string(count));
    con.SETCOLOR(10, 0);
    con.PUTLINE(" Users");
    con.MOVETO(kStatusRow, 68);
    con.SETCOLOR(15, 0);
    con.PUTLINE("Press A Key");
}

void FinishChange(Kestrum& k, bool idle) {
    console::CompletionTune(k);
    console::WaitKey(k, idle);
}

}  // namespace kestrum::massedit
