/*
 * Checks the ANSI writer in two ways: some tests compare the exact bytes it returns, others feed
 * those bytes to an emulated terminal and compare the resulting cells and cursor with the frame.
 * The fixture holds a writer and a terminal that must stay in step, because the writer sends only
 * differences from what it believes is shown. Its render helper therefore passes each output on to
 * the terminal before a test looks at either. Expected cells are built here from the character and
 * attribute bytes, separately from the writer's own rendition code.
 */
#include "host/ansi_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "host/cp437.h"
#include "host/monochrome_look.h"
#include "host/test_terminal.h"

namespace kestrum::host {
namespace {

using testing::TestCell;
using testing::TestTerminal;

// PC colour number to the ANSI colour number, written out by hand.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Works from the hand-written table, not the writer's bit swapping, so a mistake there is not
// repeated here. Attribute 0x1E has foreground 14, giving 90 + 3 = 93, and background 1, giving 40
// + 4 = 44.
TestCell ColourCell(std::uint8_t character, std::uint8_t attribute) {
    TestCell cell;
    cell.glyph = std::string(Cp437ToUtf8(character));
    const int fg = attribute & 15;
    cell.fg = (fg < 8 ? 30 : 90) + kAnsiOfPc[fg & 7];
    cell.bg = 40 + kAnsiOfPc[(attribute >> 4) & 7];
    cell.blink = attribute & 0x80;
    return cell;
}

// The look itself is tested with MonochromeLookOf; here the writer must
// put it on the terminal.
TestCell MonoCell(std::uint8_t character, std::uint8_t attribute) {
    const MonochromeLook look = MonochromeLookOf(attribute);
    // No colours are set, because in monochrome the writer leaves fg and bg at the terminal's
    // default.
    TestCell cell;
    cell.glyph = std::string(Cp437ToUtf8(character));
    cell.bold = look.bold;
    cell.dim = look.dim;
    cell.reverse = look.reverse;
    cell.underline = look.underline;
    cell.hidden = look.hidden;
    cell.blink = look.blink;
    return cell;
}

Frame UniformFrame(std::uint8_t character, std::uint8_t attribute) {
    Frame frame;
    for (int i = 0; i < kScreenBytes; i += 2) frame.cells[i] = character, frame.cells[i + 1] = attribute;
    return frame;
}

void SetCell(Frame& frame, int row, int col, std::uint8_t character, std::uint8_t attribute) {
    frame.cells[(row * kCols + col) * 2] = character;
    frame.cells[(row * kCols + col) * 2 + 1] = attribute;
}

class AnsiWriterTest : public ::testing::Test {
protected:
    // A new writer knows nothing of its terminal, so both are replaced together and the next
    // render clears and repaints.
    void useOptions(DisplayOptions options) {
        options_ = options;
        writer_ = AnsiWriter(options);
        terminal_ = TestTerminal(kRows, kCols, !options.rawCp437);
    }

    // The default size is exactly 25 x 80, so the frame is drawn unless a test passes a smaller
    // size.
    std::string render(const Frame& frame, TerminalSize size = {}) {
        std::string out;
        writer_.render(frame, size, out);
        terminal_.feed(out);
        return out;
    }

    // The test terminal shows exactly the frame's cells and cursor.
    void expectShows(const Frame& frame) {
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kCols; ++col) {
                const std::uint8_t character = frame.cells[(row * kCols + col) * 2];
                const std::uint8_t attribute = frame.cells[(row * kCols + col) * 2 + 1];
                TestCell want = options_.monochrome ? MonoCell(character, attribute) : ColourCell(character, attribute);
                if (options_.rawCp437) want.glyph = terminal_.at(row, col).glyph;  // checked on its own
                // ASSERT_EQ leaves only this helper, not the calling test; a caller that loops has
                // to look at HasFatalFailure itself.
                ASSERT_EQ(terminal_.at(row, col), want) << "row " << row << " col " << col;
            }
        }
        EXPECT_EQ(terminal_.cursorShown(), frame.cursorVisible);
        // A hidden cursor has no position to compare: the writer does not move it to the frame's
        // place.
        if (frame.cursorVisible) {
            EXPECT_EQ(terminal_.cursorRow(), frame.cursorRow);
            EXPECT_EQ(terminal_.cursorCol(), frame.cursorCol);
            EXPECT_EQ(terminal_.cursorShape(), frame.insert ? 2 : 4);
        }
    }

    DisplayOptions options_;
    AnsiWriter writer_{DisplayOptions{}};
    TestTerminal terminal_{kRows, kCols, true};
};

TEST_F(AnsiWriterTest, RandomFramesEndUpOnTheTerminal) {
    for (const DisplayOptions options : {DisplayOptions{false, false}, DisplayOptions{true, false}}) {
        useOptions(options);
        // The fixed seed makes a failure repeatable and starts both display modes from the same
        // sequence.
        std::mt19937 random(1234);
        Frame frame = UniformFrame(' ', 7);
        for (int step = 0; step < 40; ++step) {
            // Mostly small edits, sometimes many, as drawing does.
            const int edits = step % 10 == 0 ? 1500 : 1 + static_cast<int>(random() % 30);
            // Steps 0, 10, 20 and 30 make 1500 edits among 2000 cells, the others 1 to 30; the
            // same cell may be picked twice.
            for (int e = 0; e < edits; ++e) {
                const int cell = static_cast<int>(random() % (kRows * kCols));
                frame.cells[cell * 2] = static_cast<std::uint8_t>(random());
                // Changing only about a third of the attributes leaves neighbours with equal ones,
                // which the writer's gap filling depends on.
                if (random() % 3 == 0) frame.cells[cell * 2 + 1] = static_cast<std::uint8_t>(random());
            }
            frame.cursorVisible = random() % 2;
            frame.cursorRow = static_cast<int>(random() % kRows);
            frame.cursorCol = static_cast<int>(random() % kCols);
            frame.insert = random() % 2;
            render(frame);
            expectShows(frame);
            if (HasFatalFailure()) return;
        }
    }
}

TEST_F(AnsiWriterTest, UnchangedFrameWritesNothing) {
    Frame frame = UniformFrame('x', 0x1E);
    frame.cursorVisible = true, frame.cursorRow = 3, frame.cursorCol = 7;
    EXPECT_NE(render(frame).find("\x1B[2J"), std::string::npos);
    // Even with a visible cursor nothing is sent, since its shape, place and visibility are all as
    // the last render left them.
    EXPECT_EQ(render(frame), "");
    frame.cursorVisible = false;
    EXPECT_EQ(render(frame), "\x1B[?25l");
    EXPECT_EQ(render(frame), "");
}

TEST_F(AnsiWriterTest, OneChangedCellWritesOneCell) {
    Frame frame = UniformFrame(' ', 7);
    render(frame);
    SetCell(frame, 10, 5, 0xC4, 7);
    // The full repaint ended in the last column, after which the writer treats the cursor's place
    // as unknown, so it must send an absolute move. Row 10, column 5 becomes 11;6, and attribute 7
    // is already set, so no colour code follows.
    EXPECT_EQ(render(frame), "\x1B[11;6H─");
    expectShows(frame);
}

TEST_F(AnsiWriterTest, ColourCodesFollowThePcNumbers) {
    struct Case {
        std::uint8_t attribute;
        const char* sgr;  // the change from light grey on black
    };
    const Case cases[] = {
        {0x01, "34"}, {0x04, "31"}, {0x06, "33"}, {0x03, "36"},    {0x09, "94"},
        {0x0E, "93"}, {0x0C, "91"}, {0x17, "44"}, {0x47, "41"},    {0x87, "5"},
        {0x1F, "97;44"}, {0xF1, "34;47;5"},
    };
    for (const auto& c : cases) {
        // Each case needs a fresh writer, or the codes would be the change from the previous
        // case's colours.
        useOptions({});
        Frame frame = UniformFrame(' ', 7);
        render(frame);
        SetCell(frame, 0, 0, 'A', c.attribute);
        EXPECT_EQ(render(frame), std::string("\x1B[H\x1B[") + c.sgr + "mA") << int(c.attribute);
    }
}

TEST_F(AnsiWriterTest, MonochromeSendsEachLookAsItsCodes) {
    struct Case {
        std::uint8_t attribute;
        const char* sgr;  // nothing when the cell is plain
    };
    const Case cases[] = {
        {0x0F, "1"}, {0x70, "7"}, {0x01, "4"}, {0x09, "1;4"}, {0x87, "5;7"},
        {0x02, ""},  {0x1E, "1"}, {0x71, "7"}, {0x4C, "1"},
        {0x00, "8"}, {0x08, "2"}, {0x80, "5;7;8"}, {0x70, "7"}, {0xF0, "4;5;7"},
    };
    for (const auto& c : cases) {
        useOptions({true, false});
        Frame frame = UniformFrame(' ', 7);
        render(frame);
        SetCell(frame, 0, 0, 'A', c.attribute);
        // An unchanged look sends no sequence at all, not an empty one: "\x1B[m" would be a reset.
        const std::string sgr = *c.sgr ? std::string("\x1B[") + c.sgr + "m" : "";
        EXPECT_EQ(render(frame), "\x1B[H" + sgr + "A") << int(c.attribute);
        expectShows(frame);
    }
}

TEST_F(AnsiWriterTest, MonochromeMovesBetweenBoldAndDimThroughNormal) {
    useOptions({true, false});
    Frame frame = UniformFrame(' ', 7);
    render(frame);
    SetCell(frame, 0, 0, 'A', 0x0F);
    SetCell(frame, 0, 1, 'B', 0x08);
    SetCell(frame, 0, 2, 'C', 0x0F);
    SetCell(frame, 0, 3, 'D', 0x07);
    // Code 22 ends both bold and dim, so B gets 22 before 2, C gets 22 before 1, and D needs 22
    // alone.
    EXPECT_EQ(render(frame), "\x1B[H\x1B[1mA\x1B[22;2mB\x1B[22;1mC\x1B[22mD");
    expectShows(frame);
}

TEST_F(AnsiWriterTest, Cp437ModeSendsRawBytesButNoControls) {
    useOptions({false, true});
    Frame frame = UniformFrame(' ', 7);
    for (int byte = 0; byte < 256; ++byte) SetCell(frame, byte / kCols, byte % kCols, static_cast<std::uint8_t>(byte), 7);
    render(frame);  // the test terminal fails on any control byte
    // In this mode the helper copies the glyph from the terminal, so only attributes and cursor
    // are compared here; the glyphs are checked below.
    expectShows(frame);
    for (int byte = 0x20; byte < 256; ++byte) {
        if (byte == 0x7F || byte == 0x9B) continue;
        EXPECT_EQ(terminal_.at(byte / kCols, byte % kCols).glyph, std::string(1, static_cast<char>(byte)));
    }
    // The cent sign is CSI to an 8-bit terminal: it goes out as a plain c.
    EXPECT_EQ(terminal_.at(0x9B / kCols, 0x9B % kCols).glyph, "c");
    for (int byte : {0x00, 0x07, 0x0A, 0x0D, 0x1B, 0x7F}) {
        const std::string& sent = terminal_.at(byte / kCols, byte % kCols).glyph;
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_GE(static_cast<unsigned char>(sent[0]), 0x20) << byte;
        EXPECT_NE(static_cast<unsigned char>(sent[0]), 0x7F) << byte;
    }
}

TEST_F(AnsiWriterTest, CursorMovesAreShort) {
    struct Case {
        const char* name;
        int row1, col1, row2, col2;
        std::string between;  // bytes from after the first cell to the second
    };
    // After A at column 10 the cursor is at 11. Reaching 13 takes two dots against a four-byte
    // move, so the dots win; reaching 20 takes nine dots, so "\x1B[9C" wins. For column 40,
    // "\x1B[41G" and "\x1B[29C" are equally long, and the writer keeps the one it considered
    // first.
    const std::vector<Case> cases = {
        {"next cell", 4, 10, 4, 11, ""},
        {"short gap is rewritten", 4, 10, 4, 13, ".."},
        {"long gap moves forward", 4, 10, 4, 40, "\x1B[41G"},
        {"medium gap moves forward", 4, 10, 4, 20, "\x1B[9C"},
        {"back on the same row", 4, 40, 4, 10, "\x1B[11G"},
        {"start of the next row", 4, 40, 5, 0, "\r\n"},
        {"another row", 4, 40, 9, 2, "\x1B[10;3H"},
    };
    for (const auto& c : cases) {
        useOptions({});
        Frame frame = UniformFrame('.', 7);
        render(frame);
        // Draw the second cell first when it comes earlier, so the writer
        // has to go back to reach it.
        const bool backwards = c.row2 * kCols + c.col2 < c.row1 * kCols + c.col1;
        SetCell(frame, c.row1, c.col1, 'A', 7);
        if (backwards) render(frame);
        SetCell(frame, c.row2, c.col2, 'B', 7);
        const std::string out = render(frame);
        // The moves expected here end in G, C, H or a line feed, so the first A and B in the
        // output are the cells themselves.
        const std::size_t start = backwards ? 0 : out.find('A') + 1;
        const std::size_t end = out.find('B');
        ASSERT_NE(end, std::string::npos) << c.name;
        EXPECT_EQ(out.substr(start, end - start), c.between) << c.name;
        expectShows(frame);
    }
}

TEST_F(AnsiWriterTest, CursorShapeFollowsInsert) {
    Frame frame = UniformFrame(' ', 7);
    frame.cursorVisible = true, frame.cursorRow = 5, frame.cursorCol = 10;
    render(frame);
    expectShows(frame);
    frame.insert = true;
    // The cursor is already shown and in place, so only the shape is sent.
    EXPECT_EQ(render(frame), "\x1B[2 q");
    frame.cursorRow = 25;  // off the screen: hidden
    EXPECT_EQ(render(frame), "\x1B[?25l");
}

TEST_F(AnsiWriterTest, SmallTerminalShowsANoticeUntilResized) {
    Frame frame = UniformFrame('#', 0x1F);
    // One row short is enough for the notice, though the width would do.
    const TerminalSize small{24, 100};
    terminal_ = TestTerminal(small.rows, small.cols, true);
    const std::string out = render(frame, small);
    // The notice has 53 characters, so it starts at (100 - 53) / 2 = 23, on row 24 / 2 = 12.
    EXPECT_EQ(terminal_.rowText(12).find("KESTRUM needs an 80 x 25 terminal; this one is 100x24"), 23u);
    EXPECT_NE(terminal_.rowText(13).find("Make it 80 x 25 (in xterm: resize -s 25 80), or press q to leave"),
              std::string::npos)
        << "how to get there, or out";
    EXPECT_EQ(out.find('#'), std::string::npos);
    EXPECT_EQ(render(frame, small), "");

    const TerminalSize large{30, 100};
    terminal_ = TestTerminal(large.rows, large.cols, true);
    // No invalidate() call is needed: the writer forgets its state itself when a frame follows a
    // notice.
    render(frame, large);
    for (int row = 0; row < kRows; ++row) EXPECT_EQ(terminal_.rowText(row).substr(0, kCols), std::string(kCols, '#'));
    // Column 80 is the first one beyond the frame and stays blank.
    EXPECT_EQ(terminal_.at(0, 80).glyph, " ");
}

TEST_F(AnsiWriterTest, InvalidateRepaintsEverything) {
    Frame frame = UniformFrame('z', 0x2A);
    render(frame);
    writer_.invalidate();
    // Without invalidate() the second render would send nothing and this blank terminal would stay
    // blank.
    terminal_ = TestTerminal(kRows, kCols, true);  // a terminal that lost it all
    const std::string out = render(frame);
    EXPECT_EQ(out.rfind("\x1B[0m\x1B[2J", 0), 0u);
    expectShows(frame);
}

}  // namespace
}  // namespace kestrum::host
