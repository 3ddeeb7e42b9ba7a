/*
 * Drives each prompt with a scripted list of keys on a headless console, then checks the value
 * returned, the characters and attributes left on screen, and the trace of tones and bells. Screen
 * positions count from 0, and an attribute is foreground + 16 * background. The tune and the wipes
 * take no keys, so their early stop is tested with a back end that raises a termination request
 * during a chosen note or pause.
 */
#include "console/ui/widgets.h"

#include <gtest/gtest.h>

#include "host/program_end.h"
#include "tests/testkit/testkit.h"

namespace kestrum::console {
namespace {

using testkit::HeadlessContext;

// Compares whole trace lines, so a tone must match in both its numbers to count.
int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

TEST(DigitFieldWidget, KeepsDigitsUpToTheLimitAndBeepsOnTheRest) {
    // Limit 12 leaves columns 10 and 11 for digits, so the 3 is refused; Backspace then removes
    // the 2, and the next digit would go in column 11.
    HeadlessContext ctx("1 2 3 <BS> <Enter>");
    const auto typed = DigitField(ctx.k, 11, 12);
    ASSERT_TRUE(typed);
    EXPECT_EQ(*typed, " 1");
    EXPECT_EQ(DigitFieldValue(*typed), 1);
    EXPECT_EQ(ctx.k.con.col(), 11) << "the cursor after Backspace";
    EXPECT_EQ(ctx.k.con.row(), 6);
    EXPECT_EQ(Count(ctx.backend.traceLines(), "BELL"), 1) << "only the third digit beeps";
    EXPECT_EQ(Count(ctx.backend.traceLines(), "TONE 10 1400"), 5) << "every key clicks";
    // The box starts at column 7, so index 3 of this text is column 10, where the first digit
    // goes.
    EXPECT_EQ(ctx.rowText(6).substr(7, 11), "   1       ");
    EXPECT_EQ(ctx.attrAt(6, 7), 31);
    EXPECT_FALSE(ctx.k.con.cursorVisible());
}

TEST(DigitFieldWidget, RefusesAnythingButDigitsAndGivesZeroWhenEmpty) {
    // Backspace with no digits, a letter, a space and an arrow beep once each; Enter does not,
    // which makes four bells.
    HeadlessContext ctx("<BS> a <Space> <Left> <Enter>");
    const auto typed = DigitField(ctx.k, 9, 15);
    ASSERT_TRUE(typed);
    EXPECT_EQ(*typed, " ");
    EXPECT_EQ(DigitFieldValue(*typed), 0);
    EXPECT_EQ(Count(ctx.backend.traceLines(), "BELL"), 4);
}

TEST(DigitFieldWidget, EscapeCancels) {
    HeadlessContext ctx("4 <Esc>");
    EXPECT_FALSE(DigitField(ctx.k, 11, 15));
    EXPECT_FALSE(ctx.k.con.cursorVisible());
}

TEST(ConfirmLineWidget, OnlyYesIsYesAndNoKeyClicks) {
    const std::pair<const char*, bool> cases[] = {
        {"y", true}, {"Y", true}, {"<Enter>", false}, {"n", false}, {"N", false}, {"<Esc>", false}};
    for (const auto& [key, yes] : cases) {
        HeadlessContext ctx(key);
        EXPECT_EQ(ConfirmLine(ctx.k, " W A R N I N G! ", "Continue (y/N) "), yes) << key;
        EXPECT_TRUE(ctx.backend.traceLines().empty()) << key;
        EXPECT_EQ(ctx.rowText(23).substr(0, 31), " W A R N I N G! Continue (y/N) ");
        EXPECT_EQ(ctx.attrAt(23, 0), 12 + 16 * 15);
        // The title is 16 characters long, so the question's colours begin at column 16.
        EXPECT_EQ(ctx.attrAt(23, 16), 1 + 16 * 15);
    }
}

TEST(SwitchSelectorWidget, StartsOnToggleAndBothArrowsStepForward) {
    // Toggle is 2 and either arrow adds 1 modulo 3, so one press gives On (0) and three presses
    // come back to Toggle.
    const std::pair<const char*, Switch> cases[] = {
        {"<Enter>", Switch::Toggle},
        {"<Right> <Enter>", Switch::On},
        {"<Right> <Right> <Enter>", Switch::Off},
        {"<Left> <Enter>", Switch::On},
        {"<x75> <x77> <x75> <Enter>", Switch::Toggle},
        {"K <Enter>", Switch::Toggle},  // a plain 75 is not an arrow
    };
    for (const auto& [keys, choice] : cases) {
        HeadlessContext ctx(keys);
        EXPECT_EQ(SwitchSelector(ctx.k, " Hidden "), choice) << keys;
    }
    HeadlessContext cancel("<Right> <Esc>");
    EXPECT_FALSE(SwitchSelector(cancel.k, " Hidden "));
}

TEST(SwitchSelectorWidget, ShowsTheSelectionInColourOrBlinkingOnMonochrome) {
    HeadlessContext colour("<Right> <Enter>");
    SwitchSelector(colour.k, "T");
    EXPECT_EQ(colour.rowText(6).substr(7, 11), "  ON   OFF ");
    EXPECT_EQ(colour.attrAt(6, 7), 10 + 16 * 2);
    EXPECT_EQ(colour.attrAt(6, 13), 12);
    EXPECT_EQ(colour.attrAt(7, 7), 9);
    HeadlessContext mono("<Enter>");
    mono.k.colour = 0;
    SwitchSelector(mono.k, "T");
    // Background 8 sets the top bit of the attribute, which is the blink: 9 + 128 = 137.
    EXPECT_EQ(mono.attrAt(7, 7), 9 + 16 * 8);
    EXPECT_EQ(mono.attrAt(3, 2), 10 + 16 * 8) << "the title";
}

TEST(FlagBitSelectorWidget, WrapsBetweenBitOneAndAll) {
    const std::pair<const char*, int> cases[] = {
        {"<Enter>", 0}, {"<Left> <Enter>", kAllBits}, {"<Left> <Right> <Enter>", 0},
        {"<Right> <Right> <Right> <Enter>", 3}, {"<Right> <Enter>", 1}};
    for (const auto& [keys, bit] : cases) {
        HeadlessContext ctx(keys);
        EXPECT_EQ(FlagBitSelector(ctx.k, " Flags A ", 'A'), bit) << keys;
    }
}

TEST(FlagBitSelectorWidget, DrawsTheMarkerRowsAndTheChoice) {
    HeadlessContext ctx("<Left> <Enter>");
    FlagBitSelector(ctx.k, " Flags B ", 'B');
    EXPECT_EQ(ctx.rowText(5).substr(8, 15), "| | | | | | | |");
    EXPECT_EQ(ctx.rowText(7).substr(8, 15), "| | | | | | | |");
    EXPECT_EQ(ctx.rowText(6).substr(2, 5), "B ALL");
    HeadlessContext three("<Right> <Right> <Enter>");
    FlagBitSelector(three.k, " Flags B ", 'B');
    // Two steps right choose bit 2: its mark is at index 4, and the screen calls it 3.
    EXPECT_EQ(three.rowText(5).substr(8, 15), "    |          ");
    EXPECT_EQ(three.rowText(6).substr(2, 21), "B 3   1 2 3 4 5 6 7 8");
}

TEST(CompletionTuneWidget, ThreeFallingSweepsScaledByTheDelayLimit) {
    HeadlessContext ctx;
    ctx.k.speed = SpeedClass::fromProcessor(1);  // delay limit 20
    CompletionTune(ctx.k);
    const auto& lines = ctx.backend.traceLines();
    // The delays run from 100 to 200 in steps of 10, 11 notes a run, so index 10 ends the first
    // run and index 11 starts the second.
    ASSERT_EQ(lines.size(), 33u);
    EXPECT_EQ(lines.front(), "TONE 20 100");
    EXPECT_EQ(lines[10], "TONE 20 200");
    EXPECT_EQ(lines[11], "TONE 20 100");
    EXPECT_EQ(lines.back(), "TONE 20 200");
}

// Gives each row its own letter, A for row 0 up to Y for row 24, so a row left behind can be
// recognised. The last cell of row 24 is not written, which is why only 79 letters are compared
// there.
void FillScreen(HeadlessContext& ctx) {
    auto& con = ctx.k.con;
    con.SETCOLOR(14, 1);
    for (int r = 0; r < 25; ++r) {
        con.MOVETO(r, 0);
        con.PUTSTR(std::string(r == 24 ? 79 : 80, static_cast<char>('A' + r)));
    }
}

TEST(Wipes, BlankRowsZeroToTwentyThreeAndLeaveRow24) {
    for (auto wipe : {&WipeAllBands, &WipeBandByBand}) {
        HeadlessContext ctx;
        FillScreen(ctx);
        wipe(ctx.k);
        for (int r = 0; r < 24; ++r) {
            EXPECT_EQ(ctx.rowText(r), std::string(80, ' ')) << r;
            EXPECT_EQ(ctx.attrAt(r, 40), 0) << r;
        }
        EXPECT_EQ(ctx.rowText(24).substr(0, 79), std::string(79, 'Y'));
        EXPECT_EQ(ctx.attrAt(24, 3), 30);
    }
}


// A headless back end on which a termination request arrives during the
// n-th tone and during the n-th pause (0: never).
class TerminatedDuring : public host::HeadlessBackend {
public:
    TerminatedDuring(int tone, int pause) : HeadlessBackend(host::HeadlessOptions{}), tone_(tone), pause_(pause) {}

    // The base class runs first, so the note is already in the trace when the request is raised,
    // and a check made right after the note sees the request.
    void tone(int cycles, int delay) override {
        HeadlessBackend::tone(cycles, delay);
        if (++tones == tone_) requestTermination();
    }
    void pause(long counts) override {
        HeadlessBackend::pause(counts);
        if (++pauses == pause_) requestTermination();
    }

    int tones = 0;
    int pauses = 0;

private:
    int tone_;
    int pause_;
};

TEST(CompletionTuneWidget, StopsAfterTheNoteDuringWhichTerminationWasRequested) {
    // Delay limit 100: three runs of 91 notes.
    struct Case {
        int note;
        std::string last;
    };
    // Note n of a run has delay (n + 9) * 10, so note 50 gives 590. Note 200 comes after two runs
    // of 91, which makes it the 18th of the third, with delay 270.
    const Case cases[] = {{1, "TONE 20 100"}, {50, "TONE 20 590"}, {91, "TONE 20 1000"}, {200, "TONE 20 270"}};
    for (const Case& c : cases) {
        TerminatedDuring backend(c.note, 0);
        Kestrum k(backend, {});
        CompletionTune(k);
        ASSERT_EQ(backend.tones, c.note) << "no note after the request";
        EXPECT_EQ(backend.traceLines().back(), c.last) << c.note;
        EXPECT_THROW(WaitKey(k, false), host::ProgramEnd) << "the next key wait ends the run";
    }
}

TEST(Wipes, StopAfterTheStepDuringWhichTerminationWasRequested) {
    for (auto wipe : {&WipeAllBands, &WipeBandByBand}) {
        // Both wipes pause once per step and shift the top band first, so one expected result
        // serves for both.
        TerminatedDuring backend(0, 3);
        Kestrum k(backend, {});
        k.con.SETCOLOR(14, 1);
        k.con.MOVETO(0, 0);
        k.con.PUTSTR(std::string(80, 'A'));
        wipe(k);
        EXPECT_EQ(backend.pauses, 3);
        const std::uint8_t* row0 = k.con.screen();
        // Each screen cell takes two bytes, the character first, hence the * 2. After three shifts
        // the letters fill columns 0 to 76 and blanks follow from 77.
        EXPECT_EQ(row0[76 * 2], 'A') << "three steps moved row 0 three columns left";
        EXPECT_EQ(row0[77 * 2], ' ');
    }
}

}  // namespace
}  // namespace kestrum::console
