/*
 * Compiles sources made by SourceBuilder and checks either the resulting image bytes or the
 * reported fault. A test starts from a builder that compiles as it stands, changes the few rows or
 * header lines it is about, and hands the text to CompileOk or CompileFail. These unpack the
 * result and record a test failure when the outcome is of the wrong kind. Between them the tests
 * cover glyphs and escapes, legend colours, line ends, and the line and wording of errors.
 */
#include "tools/screenc/screen_source.h"

#include <gtest/gtest.h>

#include "tools/screenc/source_builder_test_support.h"

namespace kestrum::screenc {
namespace {

using testing::SourceBuilder;

// Works out the offset with its own 80 rather than the compiler's code, so a mistake there cannot
// hide itself. Add 1 for the attribute byte.
std::size_t Cell(int row, int column) { return 2 * static_cast<std::size_t>(row * 80 + column); }

// On a compile error the test is marked as failed and goes on with an all-zero image, since a
// function that returns a value cannot use ASSERT macros.
ScreenImage CompileOk(const SourceBuilder& source) {
    auto result = CompileScreen(source.text(), "ok.scr");
    if (const auto* error = std::get_if<SourceError>(&result)) {
        ADD_FAILURE() << error->text();
        return {};
    }
    return std::get<ScreenImage>(result);
}

SourceError CompileFail(const std::string& text) {
    auto result = CompileScreen(text, "bad.scr");
    if (std::holds_alternative<ScreenImage>(result)) {
        ADD_FAILURE() << "compiled although it should not";
        return {};
    }
    return std::get<SourceError>(result);
}

TEST(ScreenSource, EveryByteSurvivesTheSourceForm) {
    // Bytes 0-255 in rows 0-3 (64 a row, the rest of each row blank),
    // written the way the sources write them: glyphs and escapes.
    SourceBuilder source;
    // Byte 130 lands in row 2, column 2. Every row is emptied at its first byte and gets 16 blanks
    // after its 64th, which makes 80 columns.
    for (int b = 0; b < 256; ++b) {
        const int row = b / 64;
        if (b % 64 == 0) source.glyphRows[static_cast<std::size_t>(row)].clear();
        source.glyphRows[static_cast<std::size_t>(row)] += GlyphSourceFor(static_cast<std::uint8_t>(b));
        if (b % 64 == 63) source.glyphRows[static_cast<std::size_t>(row)] += std::string(16, ' ');
    }
    const ScreenImage image = CompileOk(source);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(image[Cell(b / 64, b % 64)], b) << "byte " << b;
    }
}

TEST(ScreenSource, EscapesGiveTheirBytesAndCountAsOneGlyph) {
    SourceBuilder source;
    // Four escapes and 76 dots make 80 cells, although the escapes alone take 14 source bytes.
    // Lower-case hex digits are covered by \xdb.
    source.glyphRows[2] = "\\x41\\xdb\\\\\\x00" + std::string(76, '.');
    // 40 blanks, 25 three-byte glyphs and 15 blanks: the first glyph falls in column 40, the last
    // in column 64. Counting bytes instead of glyphs would shift column 65.
    source.glyphRows[3] = std::string(40, ' ') + "═║╔╗╚╝─│┌┐└┘╠╣╦╩╬░▒▓█▄▀▌▐" + std::string(15, ' ');
    const ScreenImage image = CompileOk(source);
    EXPECT_EQ(image[Cell(2, 0)], 0x41);
    EXPECT_EQ(image[Cell(2, 1)], 0xDB);
    EXPECT_EQ(image[Cell(2, 2)], 0x5C);
    EXPECT_EQ(image[Cell(2, 3)], 0x00);
    EXPECT_EQ(image[Cell(2, 4)], '.');
    EXPECT_EQ(image[Cell(3, 40)], 0xCD);
    EXPECT_EQ(image[Cell(3, 64)], 0xDE);
    EXPECT_EQ(image[Cell(3, 65)], ' ');
}

TEST(ScreenSource, LegendLettersGiveForegroundPlusSixteenTimesBackground) {
    struct Case {
        char letter;
        const char* legend;
        std::uint8_t attribute;
    };
    // The entries also vary the spelling: a trailing comment, no spaces at all, and '#' used as
    // the letter. For 'h' the sum is 1 + 16 * 7 = 113, or 0x71.
    const Case cases[] = {
        {'w', "legend: w = 15,0", 0x0F}, {'h', "legend: h = 1,7   # light bar", 0x71},
        {'B', "legend:B=15,1", 0x1F},    {'#', "legend: # = 0,0", 0x00},
        {'k', "legend: k = 15,8", 0x8F},  // background 8 is the blink bit
        {'y', "legend: y = 14,4", 0x4E},
    };
    SourceBuilder source;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        source.header.push_back(cases[i].legend);
        // Each letter gets a cell on a diagonal, case i in row 5 + i and column 10 + i, so its
        // right-hand neighbour still has the builder's own letter.
        source.colourRows[5 + i][10 + i] = cases[i].letter;
    }
    source.colourRows[24][79] = 'w';
    const ScreenImage image = CompileOk(source);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int row = static_cast<int>(5 + i);
        const int column = static_cast<int>(10 + i);
        EXPECT_EQ(image[Cell(row, column) + 1], cases[i].attribute) << cases[i].legend;
        EXPECT_EQ(image[Cell(row, column + 1) + 1], 0x07) << "next cell keeps 'a'";
    }
    // The last two bytes of the image are the cell at row 24, column 79: its blank at 3998 and the
    // attribute of 'w' at 3999.
    EXPECT_EQ(image[3999], 0x0F);
    EXPECT_EQ(image[3998], ' ');
}

TEST(ScreenSource, WindowsLineEndsAndTrailingBlankLinesAreAccepted) {
    SourceBuilder source;
    source.glyphRows[24] = std::string(79, ' ') + "Z";
    std::string text;
    for (char c : source.text()) {
        // Turns each line end into CR LF. The text added below mixes both kinds of line end, so
        // blank lines of either kind must be dropped.
        if (c == '\n') text += '\r';
        text += c;
    }
    auto result = CompileScreen(text + "\r\n\n", "crlf.scr");
    ASSERT_TRUE(std::holds_alternative<ScreenImage>(result)) << std::get<SourceError>(result).text();
    EXPECT_EQ(std::get<ScreenImage>(result)[3998], 'Z');
}

TEST(ScreenSource, FaultsAreNamedWithFileLineAndCause) {
    // The spoil function breaks one thing in a good source. The line function then works out the
    // expected line from the spoiled source, because an added header line moves all that follows.
    struct Case {
        const char* name;
        void (*spoil)(SourceBuilder&);
        int (*line)(const SourceBuilder&);
        const char* message;
    };
    // The glyph header sits right after the header lines, at size + 1; a line pushed onto the
    // header is its last, at size. In "cut escape" the 79 blanks put the backslash in column 79,
    // where too few characters follow it.
    const Case cases[] = {
        {"glyph layer short", [](SourceBuilder& s) { s.glyphRows.pop_back(); },
         [](const SourceBuilder& s) { return static_cast<int>(s.header.size()) + 1; },
         "glyph layer has 24 lines, 25 expected"},
        {"colour layer long", [](SourceBuilder& s) { s.colourRows.push_back(std::string(80, 'a')); },
         [](const SourceBuilder& s) { return s.colourLine(0) - 1; }, "colour layer has 26 lines, 25 expected"},
        {"glyph line narrow", [](SourceBuilder& s) { s.glyphRows[3] = std::string(79, ' '); },
         [](const SourceBuilder& s) { return s.glyphLine(3); }, "row 3: line is 79 glyphs wide, 80 expected"},
        {"glyph line wide", [](SourceBuilder& s) { s.glyphRows[24] = std::string(80, ' ') + "═"; },
         [](const SourceBuilder& s) { return s.glyphLine(24); }, "row 24: line is 81 glyphs wide"},
        {"glyph without byte",
         [](SourceBuilder& s) { s.glyphRows[7] = "ab☃" + std::string(77, ' '); },
         [](const SourceBuilder& s) { return s.glyphLine(7); },
         "row 7: glyph U+2603 '☃' at screen column 2 has no CP437 byte"},
        {"tab is no glyph", [](SourceBuilder& s) { s.glyphRows[0][5] = '\t'; },
         [](const SourceBuilder& s) { return s.glyphLine(0); }, "glyph U+0009"},
        {"bad escape", [](SourceBuilder& s) { s.glyphRows[1] = "\\q" + std::string(78, ' '); },
         [](const SourceBuilder& s) { return s.glyphLine(1); }, "row 1: bad escape at screen column 0"},
        {"cut escape", [](SourceBuilder& s) { s.glyphRows[1] = std::string(79, ' ') + "\\x4"; },
         [](const SourceBuilder& s) { return s.glyphLine(1); }, "bad escape at screen column 79"},
        {"invalid UTF-8", [](SourceBuilder& s) { s.glyphRows[9][40] = '\xFF'; },
         [](const SourceBuilder& s) { return s.glyphLine(9); }, "invalid UTF-8 at screen column 40"},
        {"undefined legend letter", [](SourceBuilder& s) { s.colourRows[12][33] = 'q'; },
         [](const SourceBuilder& s) { return s.colourLine(12); },
         "row 12: colour letter 'q' at screen column 33 has no legend"},
        {"colour line narrow", [](SourceBuilder& s) { s.colourRows[0].pop_back(); },
         [](const SourceBuilder& s) { return s.colourLine(0); }, "line is 79 colour letters wide"},
        {"legend colour out of range", [](SourceBuilder& s) { s.header.push_back("legend: b = 16,0"); },
         [](const SourceBuilder& s) { return static_cast<int>(s.header.size()); }, "numbers 0-15"},
        {"legend defined twice", [](SourceBuilder& s) { s.header.push_back("legend: a = 1,0"); },
         [](const SourceBuilder& s) { return static_cast<int>(s.header.size()); },
         "legend letter 'a' is defined twice"},
        {"legend without colour", [](SourceBuilder& s) { s.header.push_back("legend: b = 15"); },
         [](const SourceBuilder& s) { return static_cast<int>(s.header.size()); }, "FG,BG"},
        {"stray header line", [](SourceBuilder& s) { s.header.push_back("colour: b = 1,0"); },
         [](const SourceBuilder& s) { return static_cast<int>(s.header.size()); },
         "expected a comment, a legend or [glyphs]"},
    };
    for (const auto& c : cases) {
        SourceBuilder source;
        c.spoil(source);
        const SourceError error = CompileFail(source.text());
        EXPECT_EQ(error.line, c.line(source)) << c.name;
        // Messages are matched in part, so a case may quote just the words that tell its fault
        // from the others.
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.name << ": " << error.message;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.text().rfind("bad.scr:" + std::to_string(error.line) + ": ", 0), 0u) << c.name;
    }
}

TEST(ScreenSource, MissingOrMisorderedLayersAreFaults) {
    SourceBuilder source;
    const std::string text = source.text();
    const auto colours = text.find("[colours]");
    // Cutting just before the header keeps the glyph layer whole, so the missing colour layer is
    // the only fault left.
    EXPECT_NE(CompileFail(text.substr(0, colours)).message.find("missing [colours]"), std::string::npos);
    // Both layers are missing here; the glyph layer is checked first and so gives the message.
    EXPECT_NE(CompileFail("legend: a = 7,0\n").message.find("missing [glyphs]"), std::string::npos);
    EXPECT_NE(CompileFail("[colours]\n" + text).message.find("[colours] before [glyphs]"),
              std::string::npos);
}

}  // namespace
}  // namespace kestrum::screenc
