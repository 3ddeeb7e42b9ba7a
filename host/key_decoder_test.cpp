#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrum::host {
namespace {

// A timeout mark in an input: the Escape timeout passes at that point.
constexpr char kPause = '\xFE';  // 0xFE never starts a UTF-8 character

Key ch(std::uint8_t code) { return Key{code, false}; }
Key ext(std::uint8_t code) { return Key{code, true}; }

std::vector<Key> decode(const std::string& input, bool timeoutAtEnd = true) {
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
    if (timeoutAtEnd) decoder.timeout();
    drain();
    return keys;
}

struct Case {
    const char* name;
    std::string input;
    std::vector<Key> keys;
};

void runCases(const std::vector<Case>& cases) {
    for (const auto& c : cases) EXPECT_EQ(decode(c.input), c.keys) << c.name;
}

TEST(KeyDecoder, PlainCharactersAndControls) {
    runCases({
        {"letters", "aZ9", {ch('a'), ch('Z'), ch('9')}},
        {"CR is Enter", "\r", {ch(13)}},
        {"LF is Enter", "\n", {ch(13)}},
        {"DEL is Backspace", "\x7F", {ch(8)}},
        {"BS is Backspace", "\b", {ch(8)}},
        {"Tab", "\t", {ch(9)}},
        {"Ctrl-A", "\x01", {ch(1)}},
        {"NUL is dropped", std::string("a\0b", 3), {ch('a'), ch('b')}},
    });
}

TEST(KeyDecoder, CursorAndEditingKeys) {
    runCases({
        {"CSI arrows", "\x1B[A\x1B[B\x1B[C\x1B[D",
         {ext(scan::kUp), ext(scan::kDown), ext(scan::kRight), ext(scan::kLeft)}},
        {"SS3 arrows", "\x1BOA\x1BOB\x1BOC\x1BOD",
         {ext(scan::kUp), ext(scan::kDown), ext(scan::kRight), ext(scan::kLeft)}},
        {"Home variants", "\x1B[1~\x1B[7~\x1B[H\x1BOH",
         {ext(scan::kHome), ext(scan::kHome), ext(scan::kHome), ext(scan::kHome)}},
        {"End variants", "\x1B[4~\x1B[8~\x1B[F\x1BOF",
         {ext(scan::kEnd), ext(scan::kEnd), ext(scan::kEnd), ext(scan::kEnd)}},
        {"Ins Del PgUp PgDn", "\x1B[2~\x1B[3~\x1B[5~\x1B[6~",
         {ext(scan::kIns), ext(scan::kDel), ext(scan::kPgUp), ext(scan::kPgDn)}},
        {"modified keys give the plain key", "\x1B[1;5A\x1B[1;2H\x1B[3;5~\x1B[5;3~",
         {ext(scan::kUp), ext(scan::kHome), ext(scan::kDel), ext(scan::kPgUp)}},
    });
}

TEST(KeyDecoder, FunctionKeys) {
    std::vector<Key> f1to4 = {ext(59), ext(60), ext(61), ext(62)};
    runCases({
        {"SS3 F1-F4", "\x1BOP\x1BOQ\x1BOR\x1BOS", f1to4},
        {"CSI 11~-14~", "\x1B[11~\x1B[12~\x1B[13~\x1B[14~", f1to4},
        {"Linux console", "\x1B[[A\x1B[[B\x1B[[C\x1B[[D\x1B[[E", {ext(59), ext(60), ext(61), ext(62), ext(63)}},
        {"F5-F10", "\x1B[15~\x1B[17~\x1B[18~\x1B[19~\x1B[20~\x1B[21~",
         {ext(63), ext(64), ext(65), ext(66), ext(67), ext(68)}},
        {"modified F1", "\x1B[1;5P", {ext(59)}},
    });
}

TEST(KeyDecoder, EscapeKey) {
    runCases({
        {"lone Escape at timeout", "\x1B", {ch(27)}},
        {"Escape then letter", "\x1Bx", {ch(27), ch('x')}},
        {"Escape then Enter", "\x1B\r", {ch(27), ch(13)}},
        {"two Escapes", "\x1B\x1B", {ch(27), ch(27)}},
        {"Escape, pause, then a sequence", "\x1B\xFE\x1B[A", {ch(27), ext(scan::kUp)}},
        {"Escape then [ typed slowly", "\x1B[", {ch(27), ch('[')}},
        {"Escape then O typed slowly", "\x1BO", {ch(27), ch('O')}},
        {"Escape before a sequence", "\x1B\x1B[B", {ch(27), ext(scan::kDown)}},
    });
}

TEST(KeyDecoder, LoneEscapeWaitsForTheTimeout) {
    KeyDecoder decoder;
    decoder.feed(0x1B);
    EXPECT_EQ(decoder.take(), std::nullopt);
    EXPECT_TRUE(decoder.midSequence());
    decoder.timeout();
    EXPECT_EQ(decoder.take(), ch(27));
    EXPECT_FALSE(decoder.midSequence());
}

TEST(KeyDecoder, UnknownSequencesLeakNothing) {
    runCases({
        {"unknown tilde number", "\x1B[99~x", {ch('x')}},
        {"unknown final", "\x1B[Zx", {ch('x')}},
        {"device attributes reply", "\x1B[?1;2cx", {ch('x')}},
        {"cursor position report", "\x1B[12;40Rx", {ch('x')}},
        {"SGR mouse report", "\x1B[<0;10;5Mx", {ch('x')}},
        {"unknown SS3", "\x1BOzx", {ch('x')}},
        {"unknown Linux key", "\x1B[[Zx", {ch('x')}},
        {"endless parameters", "\x1B[" + std::string(200, '1') + "~x", {ch('x')}},
        {"cut off by timeout", "\x1B[1;5\xFEx", {ch('x')}},
        {"cut off by a control byte", "\x1B[1\rx", {ch(13), ch('x')}},
    });
}

TEST(KeyDecoder, Utf8Input) {
    runCases({
        {"e acute", "\xC3\xA9", {ch(0x82)}},
        {"box drawing", "\xE2\x94\x80", {ch(0xC4)}},
        {"full block", "\xE2\x96\x88", {ch(0xDB)}},
        {"no CP437 glyph", "\xE2\x82\xAC" "a", {ch('a')}},
        {"four-byte character", "\xF0\x9F\x98\x80" "a", {ch('a')}},
        {"control glyph is not a control", "\xE2\x99\xAA" "a", {ch('a')}},
        {"overlong form", "\xC1\x81" "a", {ch('a')}},
        {"stray continuation", "\x80" "a", {ch('a')}},
        {"cut off by ASCII", "\xC3" "a", {ch('a')}},
        {"cut off by timeout", "\xE2\x94\xFE" "a", {ch('a')}},
    });
}

TEST(KeyDecoder, ClearDropsKeysAndPartialSequences) {
    KeyDecoder decoder;
    for (char c : std::string("ab\x1B[1")) decoder.feed(static_cast<std::uint8_t>(c));
    decoder.clear();
    EXPECT_EQ(decoder.take(), std::nullopt);
    EXPECT_FALSE(decoder.midSequence());
    decoder.feed('~');
    EXPECT_EQ(decoder.take(), ch('~'));
}

}  // namespace
}  // namespace kestrum::host
