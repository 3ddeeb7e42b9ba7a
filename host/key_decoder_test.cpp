/*
 * Runs byte strings through a KeyDecoder and compares the keys that come out with a written list.
 * Most tests are tables whose rows go through Decode, which makes a new decoder for each row, so
 * no state passes from one row to the next. The others drive a decoder by hand, to look at it
 * before a timeout or after clear().
 */
#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrum::host {
namespace {

// A timeout mark in an input: the Escape timeout passes at that point.
constexpr char kPause = '\xFE';  // 0xFE never starts a UTF-8 character

Key Ch(std::uint8_t code) { return Key{code, false}; }
// The same number is a different key with the flag: 72 is Up here, but the letter H in Ch.
Key Ext(std::uint8_t code) { return Key{code, true}; }

std::vector<Key> Decode(const std::string& input, bool timeoutAtEnd = true) {
    KeyDecoder decoder;
    std::vector<Key> keys;
    auto drain = [&] {
        while (auto key = decoder.take()) keys.push_back(*key);
    };
    for (char c : input) {
        if (c == kPause) {
            decoder.timeout();
        } else {
            decoder.feed(static_cast<std::uint8_t>(c));
        }
        drain();
    }
    // Without this timeout an input ending in Escape would give no key, as the decoder still waits
    // for the rest of a sequence.
    if (timeoutAtEnd) decoder.timeout();
    drain();
    return keys;
}

struct Case {
    const char* name;
    std::string input;
    std::vector<Key> keys;
};

void RunCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(Decode(c.input), c.keys) << c.name;
}

TEST(KeyDecoder, PlainCharactersAndControls) {
    // The NUL row passes a length because a string built from the bare literal would end at the
    // byte 0.
    RunCases({
        {"letters", "aZ9", {Ch('a'), Ch('Z'), Ch('9')}},
        {"CR is Enter", "\r", {Ch(13)}},
        {"LF is Enter", "\n", {Ch(13)}},
        {"DEL is Backspace", "\x7F", {Ch(8)}},
        {"BS is Backspace", "\b", {Ch(8)}},
        {"Tab", "\t", {Ch(9)}},
        {"Ctrl-A", "\x01", {Ch(1)}},
        {"NUL is dropped", std::string("a\0b", 3), {Ch('a'), Ch('b')}},
    });
}

// Only the first parameter picks the key: "1;5" reads as 1, so the final A gives Up, and "3;5~"
// reads as 3, which is Del.
TEST(KeyDecoder, CursorAndEditingKeys) {
    RunCases({
        {"CSI arrows", "\x1B[A\x1B[B\x1B[C\x1B[D",
         {Ext(scan::kUp), Ext(scan::kDown), Ext(scan::kRight), Ext(scan::kLeft)}},
        {"SS3 arrows", "\x1BOA\x1BOB\x1BOC\x1BOD",
         {Ext(scan::kUp), Ext(scan::kDown), Ext(scan::kRight), Ext(scan::kLeft)}},
        {"Home variants", "\x1B[1~\x1B[7~\x1B[H\x1BOH",
         {Ext(scan::kHome), Ext(scan::kHome), Ext(scan::kHome), Ext(scan::kHome)}},
        {"End variants", "\x1B[4~\x1B[8~\x1B[F\x1BOF",
         {Ext(scan::kEnd), Ext(scan::kEnd), Ext(scan::kEnd), Ext(scan::kEnd)}},
        {"Ins Del PgUp PgDn", "\x1B[2~\x1B[3~\x1B[5~\x1B[6~",
         {Ext(scan::kIns), Ext(scan::kDel), Ext(scan::kPgUp), Ext(scan::kPgDn)}},
        {"modified keys give the plain key", "\x1B[1;5A\x1B[1;2H\x1B[3;5~\x1B[5;3~",
         {Ext(scan::kUp), Ext(scan::kHome), Ext(scan::kDel), Ext(scan::kPgUp)}},
    });
}

// The tilde numbers skip 16: 15 gives 59 + 4 = 63 (F5), 17 gives 59 + 5 = 64 (F6).
TEST(KeyDecoder, FunctionKeys) {
    std::vector<Key> f1to4 = {Ext(59), Ext(60), Ext(61), Ext(62)};
    RunCases({
        {"SS3 F1-F4", "\x1BOP\x1BOQ\x1BOR\x1BOS", f1to4},
        {"CSI 11~-14~", "\x1B[11~\x1B[12~\x1B[13~\x1B[14~", f1to4},
        {"Linux console", "\x1B[[A\x1B[[B\x1B[[C\x1B[[D\x1B[[E", {Ext(59), Ext(60), Ext(61), Ext(62), Ext(63)}},
        {"F5-F10", "\x1B[15~\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
         {Ext(63), Ext(64), Ext(65), Ext(66), Ext(67), Ext(68)}},
        {"modified F1", "\x1B[1;5P", {Ext(59)}},
    });
}

// In the two-Escape row the second Escape releases the first at once, then waits itself until the
// closing timeout.
TEST(KeyDecoder, EscapeKey) {
    RunCases({
        {"lone Escape at timeout", "\x1B", {Ch(27)}},
        {"Escape, pause, then a letter", "\x1B\xFEx", {Ch(27), Ch('x')}},
        {"two Escapes", "\x1B\x1B", {Ch(27), Ch(27)}},
        {"Escape, pause, then a sequence", "\x1B\xFE\x1B[A", {Ch(27), Ext(scan::kUp)}},
        {"Escape then [ typed slowly", "\x1B[", {Ch(27), Ch('[')}},
        {"Escape then O typed slowly", "\x1BO", {Ch(27), Ch('O')}},
        {"Escape before a sequence", "\x1B\x1B[B", {Ch(27), Ext(scan::kDown)}},
    });
}

// Escape and a byte at once that begin no sequence are the Alt key held
// with that key: nothing, so that Alt+x never reads as Escape then x.
TEST(KeyDecoder, AltKeysGiveNothing) {
    // Some literals are split because a hex escape takes in every hex digit that follows, such as
    // the 2 or the a. In the cut-off row the a ends the Alt character and clears its mark, so the
    // next e acute counts again.
    RunCases({
        {"Alt+x", "\x1Bxa", {Ch('a')}},
        {"Alt+X", "\x1BXa", {Ch('a')}},
        {"Alt+Enter", "\x1B\ra", {Ch('a')}},
        {"Alt+digit", "\x1B" "2a", {Ch('a')}},
        {"Alt+e acute", "\x1B\xC3\xA9" "a", {Ch('a')}},
        {"Alt+ a cut-off character", "\x1B\xC3" "a\xC3\xA9", {Ch('a'), Ch(0x82)}},
        {"Alt+x then an arrow", "\x1Bx\x1B[A", {Ext(scan::kUp)}},
        {"Escape then Alt+x", "\x1B\x1Bx", {Ch(27)}},
    });
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeout) {
    KeyDecoder decoder;
    decoder.feed(0x1B);
    EXPECT_EQ(decoder.take(), std::nullopt);
    EXPECT_TRUE(decoder.midSequence());
    decoder.timeout();
    EXPECT_EQ(decoder.take(), Ch(27));
    EXPECT_FALSE(decoder.midSequence());
}

// The closing x shows that the decoder is back in its ground state. Of the 200 digits 16 are kept,
// and their value passes 1000, so they count as no number and the sequence is dropped. The cursor
// report ends in R like F3, but its first number is 12, not 1.
TEST(KeyDecoder, UnknownSequencesLeakNothing) {
    RunCases({
        {"unknown tilde number", "\x1B[99~x", {Ch('x')}},
        {"unknown final", "\x1B[Zx", {Ch('x')}},
        {"device attributes reply", "\x1B[?1;2cx", {Ch('x')}},
        {"cursor position report", "\x1B[12;40Rx", {Ch('x')}},
        {"SGR mouse report", "\x1B[<0;10;5Mx", {Ch('x')}},
        {"unknown SS3", "\x1BOzx", {Ch('x')}},
        {"unknown Linux key", "\x1B[[Zx", {Ch('x')}},
        {"endless parameters", "\x1B[" + std::string(200, '1') + "~x", {Ch('x')}},
        {"cut off by timeout", "\x1B[1;5\xFEx", {Ch('x')}},
        {"cut off by a control byte", "\x1B[1\rx", {Ch(13), Ch('x')}},
    });
}

// C3 A9 joins to (3 << 6) | 0x29 = 0xE9, which CP437 has at 0x82. The control glyph is the note
// that CP437 draws for code 13; it must not arrive as Enter.
TEST(KeyDecoder, Utf8Input) {
    RunCases({
        {"e acute", "\xC3\xA9", {Ch(0x82)}},
        {"box drawing", "\xE2\x94\x80", {Ch(0xC4)}},
        {"full block", "\xE2\x96\x88", {Ch(0xDB)}},
        {"no CP437 glyph", "\xE2\x82\xAC" "a", {Ch('a')}},
        {"four-byte character", "\xF0\x9F\x98\x80" "a", {Ch('a')}},
        {"control glyph is not a control", "\xE2\x99\xAA" "a", {Ch('a')}},
        {"overlong form", "\xC1\x81" "a", {Ch('a')}},
        {"stray continuation", "\x80" "a", {Ch('a')}},
        {"cut off by ASCII", "\xC3" "a", {Ch('a')}},
        {"cut off by timeout", "\xE2\x94\xFE" "a", {Ch('a')}},
    });
}

TEST(KeyDecoder, ClearDropsKeysAndPartialSequences) {
    KeyDecoder decoder;
    for (char c : std::string("ab\x1B[1")) decoder.feed(static_cast<std::uint8_t>(c));
    decoder.clear();
    EXPECT_EQ(decoder.take(), std::nullopt);
    EXPECT_FALSE(decoder.midSequence());
    // Had the cut-off sequence survived clear(), this byte would complete CSI 1 ~ and give Home.
    decoder.feed('~');
    EXPECT_EQ(decoder.take(), Ch('~'));
}

}  // namespace
}  // namespace kestrum::host
