// The menu ring in-process, on a screen library whose image k is filled with
// the letter 'A' + k: which menu is up, what is highlighted, what each key
// does, the About screen and the exit screen.
#include "app/menu_ring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/menu_tables.h"
#include "tests/testkit/testkit.h"

namespace kestrum::app {
namespace {

constexpr std::uint8_t kImageAttr = 0x1E;
constexpr std::uint8_t kHighlightAttr = 1 + 16 * 7;

std::string LetteredLibrary() {
    std::string bytes;
    for (int image = 0; image < 13; ++image) {
        for (int cell = 0; cell < 2000; ++cell) {
            bytes += static_cast<char>('A' + image);
            bytes += static_cast<char>(kImageAttr);
        }
    }
    return bytes;
}

// The letter of each menu's image.
char LetterOf(MenuId id) { return static_cast<char>('A' + LayoutOf(id).screen); }

class Ring : public ::testing::Test {
protected:
    testkit::TempDir work;
    testkit::ScopedCwd cwd{work.path()};
    std::unique_ptr<testkit::HeadlessContext> ctx;
    std::string end;

    void SetUp() override { testkit::WriteBytes(work / "KESTRUM.OVR", LetteredLibrary()); }

    // Runs the ring from the main menu until the keys run out or it exits.
    void Drive(const std::string& keys) {
        end.clear();
        ctx = std::make_unique<testkit::HeadlessContext>(keys, std::vector<std::string>{"PATH=/nonexistent"});
        try {
            RunMenuRing(ctx->k);
        } catch (const host::ProgramEnd& e) {
            end = e.reason;
        }
    }

    // Row 0, column 0 is never drawn over by a menu, so it shows the image.
    char ImageShown() const { return ctx->rowText(0)[0]; }
    std::string At(int row, int col, std::size_t n) const { return ctx->rowText(row).substr(static_cast<std::size_t>(col), n); }
    long Clicks() const {
        const auto& t = ctx->backend.traceLines();
        return std::count(t.begin(), t.end(), "TONE 10 1400");
    }
    // The menu's items drawn in the highlight colour, by index.
    std::vector<int> HighlightedItems(MenuId id) const {
        const MenuLayout& menu = LayoutOf(id);
        std::vector<int> found;
        for (std::size_t i = 0; i < menu.items.size(); ++i) {
            const MenuItem& item = menu.items[i];
            if (ctx->attrAt(item.row, menu.column) == kHighlightAttr &&
                At(item.row, menu.column, item.text.size()) == item.text) {
                found.push_back(static_cast<int>(i));
            }
        }
        return found;
    }
    std::string Cells() const { return std::string(reinterpret_cast<const char*>(ctx->k.con.screen()), 4000); }
    std::string Description() const { return At(kDescriptionRow, kDescriptionColumn, kDescriptionLength); }
};

TEST(MenuTables, EveryDescriptionFillsItsLineAndEveryItemFitsTheScreen) {
    for (MenuId id : {MenuId::Main, MenuId::Security, MenuId::System, MenuId::Extras, MenuId::Checks}) {
        const MenuLayout& menu = LayoutOf(id);
        for (const MenuItem& item : menu.items) {
            EXPECT_EQ(item.description.size(), 72u) << item.text;
            EXPECT_LE(menu.column + static_cast<int>(item.text.size()), 80) << item.text;
            EXPECT_LT(item.row, kDescriptionRow) << item.text;
        }
    }
}

TEST_F(Ring, EnteringAMenuDrawsOnlyTheHighlightedItemAndItsDescription) {
    Drive("");
    EXPECT_EQ(end, "keys-exhausted");
    EXPECT_EQ(ImageShown(), LetterOf(MenuId::Main));
    EXPECT_EQ(HighlightedItems(MenuId::Main), std::vector<int>{0});
    EXPECT_EQ(At(4, 2, 13), std::string(13, 'B')) << "the other items are the image's until the bar moves";
    EXPECT_EQ(Description(), "          Shell To DOS And Execute RAMGR.EXE In User Edit Mode          ");
    EXPECT_EQ(ctx->attrAt(kDescriptionRow, 3), 15);
    EXPECT_EQ(ctx->attrAt(kDescriptionRow, 75), kImageAttr) << "the description is 72 cells wide";

    Drive("<Down>");
    EXPECT_EQ(HighlightedItems(MenuId::Main), std::vector<int>{1});
    EXPECT_EQ(At(3, 2, 13), " Run RAMGR   ");
    EXPECT_EQ(ctx->attrAt(3, 2), 15) << "the others are drawn plain once the bar moves";
    EXPECT_EQ(At(5, 2, 13), " Exit        ");
    EXPECT_EQ(Description(), "  ABOUT KESTRUM v1.02 - What It Can Do For Your User Base And Your BBS  ");
}

TEST_F(Ring, RightGoesRoundTheRingAndLeftGoesBack) {
    const MenuId rightwards[] = {MenuId::Security, MenuId::System, MenuId::Extras, MenuId::Checks, MenuId::Main};
    std::string keys;
    for (MenuId id : rightwards) {
        keys += " <Right>";
        Drive(keys);
        EXPECT_EQ(ImageShown(), LetterOf(id)) << keys;
        EXPECT_EQ(HighlightedItems(id), std::vector<int>{0}) << keys;
    }
    const MenuId leftwards[] = {MenuId::Checks, MenuId::Extras, MenuId::System, MenuId::Security, MenuId::Main};
    keys.clear();
    for (MenuId id : leftwards) {
        keys += " <Left>";
        Drive(keys);
        EXPECT_EQ(ImageShown(), LetterOf(id)) << keys;
    }
    EXPECT_EQ(Clicks(), 5);
}

TEST_F(Ring, EachMenuKeepsItsHighlightForTheWholeRun) {
    // Main on About, security on its third item, checks on Names; then back
    // round: each menu shows its own item again, drawn afresh.
    Drive("<Down> <Right> <Down> <Down> <Left>");
    EXPECT_EQ(ImageShown(), LetterOf(MenuId::Main));
    EXPECT_EQ(HighlightedItems(MenuId::Main), std::vector<int>{1});
    Drive("<Down> <Right> <Down> <Down> <Left> <Right>");
    EXPECT_EQ(HighlightedItems(MenuId::Security), std::vector<int>{2});
    EXPECT_EQ(ctx->k.con.row(), 0) << "the security menu parks the cursor at the top";
    EXPECT_EQ(ctx->k.con.col(), 0);
    Drive("<Left> <Down> <Down> <Down> <Down> <Left> <Right>");
    EXPECT_EQ(ImageShown(), LetterOf(MenuId::Checks));
    EXPECT_EQ(HighlightedItems(MenuId::Checks), std::vector<int>{4});
    EXPECT_EQ(Description(), "      Find Users With Similar Names Or Have (.) Added To Name etc       ");
}

TEST_F(Ring, EveryKeyWaitRemembersWhereTheCursorIsCountedFromOne) {
    const struct {
        std::string keys;
        int row, col;  // the console's cursor when the menu waits, from 0
    } cases[] = {
        {"", 4, 0},                 // main: after the highlighted item on row 3
        {"<Down>", 24, 0},          // after a move: after the description
        {"<Right> <Right>", 6, 0},  // system: after its item on row 5
    };
    for (const auto& c : cases) {
        Drive(c.keys);
        EXPECT_EQ(ctx->k.rememberedRow, c.row + 1) << c.keys;
        EXPECT_EQ(ctx->k.rememberedCol, c.col + 1) << c.keys;
    }
}

TEST_F(Ring, UpAndDownWrapAroundTheEnds) {
    Drive("<Left> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down> <Down>");
    EXPECT_EQ(HighlightedItems(MenuId::Checks), std::vector<int>{0}) << "Down on the last checks item";
    EXPECT_EQ(Description(), "      Look For Users That Share Same Or Similar VOICE Phone Number      ");
    Drive("<Right> <Up>");
    EXPECT_EQ(HighlightedItems(MenuId::Security), std::vector<int>{8});
    EXPECT_EQ(At(15, 13, 30), " Turn ALL User Flags A..D OFF ");
    Drive("<Right> <Up> <Down>");
    EXPECT_EQ(HighlightedItems(MenuId::Security), std::vector<int>{0});
    Drive("<Up>");
    EXPECT_EQ(HighlightedItems(MenuId::Main), std::vector<int>{2});
}

TEST_F(Ring, KeysNoTestMatchesOnlyClick) {
    // Escape and its extended twin in the main menu, a letter, a function
    // key, plain codes that are arrow scan codes, and Enter on Reserved.
    // The extended Enter runs RAMGR.EXE, which is not there: its line takes
    // the last key, without a click.
    Drive("<Esc> <x27> q <F1> <77> <80> <x13> <Space>");
    EXPECT_EQ(end, "keys-exhausted");
    EXPECT_EQ(Clicks(), 7);
    EXPECT_EQ(ImageShown(), LetterOf(MenuId::Main));
    EXPECT_EQ(HighlightedItems(MenuId::Main), std::vector<int>{0});
    EXPECT_EQ(At(4, 2, 13), std::string(13, 'B')) << "nothing was redrawn";

    Drive("<Left> <Left> <Up> <Enter> <Enter>");
    EXPECT_EQ(ImageShown(), LetterOf(MenuId::Extras));
    EXPECT_EQ(HighlightedItems(MenuId::Extras), std::vector<int>{5});
    EXPECT_EQ(At(5, 31, 16), " Take FIVE      ") << "the menu was not entered afresh";
    EXPECT_EQ(Clicks(), 5);
    const auto& t = ctx->backend.traceLines();
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const std::string& l) { return l.rfind("RUN", 0) == 0; }), 0);
}

TEST_F(Ring, EscapeOrItsExtendedTwinLeavesEveryMenuButMain) {
    const std::pair<std::string, std::string> ways[] = {
        {"<Right>", "security"}, {"<Right> <Right>", "system"}, {"<Left> <Left>", "extras"}, {"<Left>", "checks"}};
    for (const auto& [path, name] : ways) {
        for (const char* escape : {" <Esc>", " <x27>"}) {
            Drive(path + escape);
            EXPECT_EQ(end, "exit") << name << escape;
            EXPECT_EQ(ctx->rowText(1).substr(0, 34), "-:Thankyou for using KESTRUM v1.02") << name;
        }
    }
}

// PATH leads nowhere, so QD.EXE is not found: the thank-you screen names it
// under the farewell, and the cursor stands under that.
TEST_F(Ring, TheExitItemRunsQdAndLeavesTheThankYouScreen) {
    Drive("<Up> <Enter>");
    EXPECT_EQ(end, "exit");
    const auto& t = ctx->backend.traceLines();
    EXPECT_NE(std::find(t.begin(), t.end(), "RUN QD.EXE"), t.end());
    EXPECT_NE(std::find(t.begin(), t.end(), "RAN not-found"), t.end());
    EXPECT_EQ(ctx->rowText(0), std::string(80, ' '));
    EXPECT_EQ(ctx->rowText(1), "-:Thankyou for using KESTRUM v1.02" + std::string(46, ' '));
    EXPECT_EQ(ctx->attrAt(1, 0), 7);
    EXPECT_EQ(ctx->rowText(2), std::string(80, ' '));
    const std::string note = "QD.EXE was not found in the working folder, on PATH or beside kestrum";
    EXPECT_EQ(ctx->rowText(3), note + std::string(80 - note.size(), ' '));
    EXPECT_EQ(ctx->attrAt(3, 0), 7);
    for (int r = 4; r < 25; ++r) EXPECT_EQ(ctx->rowText(r), std::string(80, ' ')) << "row " << r;
    EXPECT_EQ(ctx->k.con.row(), 4);
    EXPECT_EQ(ctx->k.con.col(), 0);
    EXPECT_TRUE(ctx->k.con.view().cursorVisible);
}

TEST_F(Ring, AboutShowsItsScreenAndPutsTheMenuBackAsItWas) {
    Drive("<Down>");
    const std::string menu = Cells();

    Drive("<Down> <Enter>");
    EXPECT_EQ(ImageShown(), 'M');
    EXPECT_EQ(At(23, 34, 15), " Press Any Key ");
    EXPECT_EQ(ctx->attrAt(23, 34), 15);
    EXPECT_EQ(At(24, 31, 49), std::string(49, ' ')) << "the screen was cleared under the image";
    EXPECT_EQ(At(24, 0, 31), std::string(31, 'M'));
    EXPECT_TRUE(testkit::Exists(work / "KESTRUM.$$$")) << "the menu is saved while About shows";

    // A key the ring would act on is taken by About and does nothing else.
    Drive("<Down> <Enter> <Right>");
    EXPECT_EQ(Cells(), menu);
    EXPECT_FALSE(testkit::Exists(work / "KESTRUM.$$$"));
    EXPECT_EQ(Clicks(), 2) << "the About key does not click";

    // Back in the main menu's key loop: the menu was not drawn again, and
    // the next key moves its bar.
    Drive("<Down> <Enter> x <Down>");
    EXPECT_EQ(HighlightedItems(MenuId::Main), std::vector<int>{2});
}

}  // namespace
}  // namespace kestrum::app
