// The screens on a monochrome display (--mono, as NO_COLOR gives on a
// terminal): every cell that holds text shows it, and what blinks is
// marked in a way every terminal shows.
#include <gtest/gtest.h>

#include "host/monochrome_look.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

class Monochrome : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        // The first and third users share a name, so a check that compares names has a pair to
        // report.
        std::vector<demo::UserFixture> users(3);
        users[0].name = "Ann Able";
        users[1].name = "Bob Baker";
        users[2].name = "Ann Able";
        WriteUsers(UserBytes(users));
        WriteConfig();
    }
    // The options are built here so that --mono can be added to the command line.
    testkit::Run StartMono(const std::string& keys) const {
        testkit::RunOptions options(keys, work, Environment());
        options.extraArgs = {"--mono"};
        return testkit::RunKestrum(options);
    }
};

// Codes 0, 32 and 255 draw as blanks in the PC character set, so whether such a cell is hidden
// makes no difference to the reader.
bool HoldsText(std::uint8_t character) { return character != ' ' && character != 0 && character != 255; }

TEST_F(Monochrome, NoTextIsHidden) {
    const std::string security = "<Space> <Right> ";
    // Each script stops with its screen still open, and that screen is what the dump holds.
    const struct {
        const char* screen;
        std::string keys;
    } screens[] = {
        {"main menu", "<Space>"},
        {"security menu", security},
        {"system menu", "<Space> <Right> <Right>"},
        {"extras menu", "<Space> <Left> <Left>"},
        {"checks menu", "<Space> <Left>"},
        {"field menu", security + "<Enter> 10 <Enter>"},
        {"switch selector", security + "<Enter> 10 <Enter> <Down> <Down> <Down> <Enter>"},
        {"all-flags warning", security + "<Up> <Up> <Enter>"},
        {"check report", "<Space> <Left> <Down> <Down> <Down> <Down> <Enter>"},
    };
    for (const auto& s : screens) {
        const testkit::Run run = StartMono(s.keys);
        // 80 by 25 cells of a character and an attribute make 4000 bytes. A run that failed to
        // give a full screen stops the test here, before any cell is read.
        ASSERT_EQ(run.dumpRaw.size(), 4000u) << s.screen << run.stderrText;
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < 80; ++c) {
                // A plain char may be signed, which would turn 255 into -1 and let that blank pass
                // for text. The cast keeps the range 0 to 255.
                const auto character = static_cast<std::uint8_t>(run.cells(r, c, 1)[0]);
                if (!HoldsText(character)) continue;
                EXPECT_FALSE(host::MonochromeLookOf(run.attr(r, c)).hidden)
                    << s.screen << ": row " << r << " col " << c << " '" << run.text(r, c, 1) << "'";
            }
        }
    }
}

// The ON / OFF / TOGGLE selector marks its choice by blink; in monochrome
// the choice shows without it too.
TEST_F(Monochrome, TheSelectorsChoiceIsShownWithoutBlink) {
    // This is the "switch selector" script of the table above: value 10, three fields down, then
    // <Enter> to open the selector.
    const testkit::Run run = StartMono("<Space> <Right> <Enter> 10 <Enter> <Down> <Down> <Down> <Enter>");
    ASSERT_EQ(run.dumpRaw.size(), 4000u) << run.stderrText;
    int marked = 0;
    for (int r = 0; r < 25; ++r) {
        for (int c = 0; c < 80; ++c) {
            if (!HoldsText(static_cast<std::uint8_t>(run.cells(r, c, 1)[0]))) continue;
            const host::MonochromeLook look = host::MonochromeLookOf(run.attr(r, c));
            if (look.blink) {
                ++marked;
                EXPECT_TRUE(look.reverse || look.underline) << "row " << r << " col " << c;
            }
        }
    }
    // Without this count the test would pass on a screen where nothing blinks, having checked no
    // cell.
    EXPECT_GT(marked, 0) << "the choice blinks";
}

}  // namespace
}  // namespace kestrum
