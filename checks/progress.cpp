/*
 * Turns a step of a pass into a column of the bar and draws full blocks from there.
 */
#include "checks/progress.h"

#include "console/numbers.h"

namespace kestrum::checks {

namespace {
using numbers::Decimal;
constexpr Decimal kColumns = Decimal::fromUnits(4950000);  // 49.5
constexpr int kFirstColumn = 17;
constexpr int kBarRow = 14;
constexpr char kFullBlock = static_cast<char>(219);
}  // namespace

// Step 1 of last 10: 10 / 49.5 is 0.20202, 1 / 0.20202 is about 4.95, and 21.95 cut to a whole
// number gives column 21.
int ProgressColumn(long step, long last) {
    const Decimal perColumn = Decimal::fromWhole(last) / kColumns;
    const Decimal position = Decimal::fromWhole(step) / perColumn;
    return static_cast<int>((position + Decimal::fromWhole(kFirstColumn)).whole());
}

void ShowProgress(Kestrum& k, long step, long last) {
    k.con.MOVETO(kBarRow, ProgressColumn(step, last));
    k.con.SETCOLOR(13, 0);
    k.con.PUTLINE(std::string(1, kFullBlock));
}

// Steps 0 and 1 of last 1 give the end columns 17 and 66, so 50 blocks are drawn.
void ShowFullProgress(Kestrum& k) {
    const int first = ProgressColumn(0, 1);
    const int last = ProgressColumn(1, 1);
    k.con.MOVETO(kBarRow, first);
    k.con.SETCOLOR(13, 0);
    k.con.PUTSTR(std::string(static_cast<std::size_t>(last - first + 1), kFullBlock));
}

}  // namespace kestrum::checks
