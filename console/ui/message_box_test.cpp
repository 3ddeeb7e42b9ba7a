// A box gives back the screen under it when it closes: boxes drawn one over
// another leave nothing of themselves behind.
#include "console/ui/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/ui/choice_list.h"
#include "tests/testkit/testkit.h"

namespace kestrum::console {
namespace {

using testkit::HeadlessContext;

// Copies the cells with an explicit length, so zero bytes do not cut the string short and later
// drawing does not change the copy. Colours are compared along with characters.
std::string Cells(const Kestrum& k) {
    return std::string(reinterpret_cast<const char*>(k.con.screen()), kScreenBytes);
}

// Each row gets its own letter, A to Y, so a row left behind or put back in the wrong place shows
// up. Row 24 gets 79 characters to keep the cursor from running past the last cell.
void FillWithAPattern(Kestrum& k) {
    for (int r = 0; r < 25; ++r) {
        k.con.SETCOLOR(r % 16, (r / 3) % 8);
        k.con.MOVETO(r, 0);
        k.con.PUTSTR(std::string(r == 24 ? 79 : 80, static_cast<char>('A' + r)));
    }
    k.con.MOVETO(3, 7);
}

TEST(BoxesClosing, GiveBackTheScreenAndTheCursorUnderThem) {
    struct Case {
        const char* what;
        std::string keys;
        std::function<void(Kestrum&)> show;
    };
    const Case cases[] = {
        {"a message", "<Space>", [](Kestrum& k) { ShowMessageBox(k, "A BOX", {"Some words.", "", "More."}); }},
        {"a question", "n", [](Kestrum& k) { AskInMessageBox(k, "ASKED", {"Well?"}, "Go on (y/N)?"); }},
        {"a list, then a question over it, then a message",
         "<Down> <Enter> y <Space>",
         [](Kestrum& k) {
             // Choices count from 0, so one Down before Enter picks "two" and gives 1; y then
             // opens the last box.
             if (ChooseFromList(k, "CHOOSE", {"one", "two", "three"}, "help") == 1u &&
                 AskInMessageBox(k, "SURE", {"Really?"}, "Yes (y/N)?")) {
                 ShowMessageBox(k, "DONE", {"It is done."});
             }
         }},
        {"a list left with Escape", "<Esc>", [](Kestrum& k) { ChooseFromList(k, "CHOOSE", {"one"}, "help"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessContext ctx(c.keys);
        FillWithAPattern(ctx.k);
        const std::string before = Cells(ctx.k);
        c.show(ctx.k);
        // Compared inside EXPECT_TRUE so that a failure prints the readable dump instead of raw
        // cell bytes.
        EXPECT_TRUE(Cells(ctx.k) == before) << ctx.dump();
        // Row 3 and column 7 are where FillWithAPattern leaves the cursor.
        EXPECT_EQ(ctx.k.con.row(), 3);
        EXPECT_EQ(ctx.k.con.col(), 7);
    }
}

TEST(BoxesClosing, TheProgramsLastNoticeStays) {
    HeadlessContext ctx("<Space>");
    FillWithAPattern(ctx.k);
    ShowLastMessageBox(ctx.k, "GIVEN UP", {"The file is gone."});
    // The pattern has only one letter per row, so these words can come only from the box.
    EXPECT_NE(ctx.dump().find("The file is gone."), std::string::npos);
}

}  // namespace
}  // namespace kestrum::console
