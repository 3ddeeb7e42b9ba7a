// The index CRCs: the CRC itself, the two upper-casings and the trimming,
// and agreement with the demo writer, whose indexes the check reads.
#include "userbase/user_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "tools/demo/ra_crc.h"
#include "tools/demo/user_fixture.h"

namespace kestrum::userbase {
namespace {

TEST(IndexCrc, IsTheCrcRemoteAccessStores) {
    // With no final inversion, this is the bit complement of the usual CRC-32 check value for
    // these nine digits, 0xCBF43926.
    EXPECT_EQ(RaCrc32("123456789"), 0x340BC6D9u);
    EXPECT_EQ(RaCrc32("SYSOP"), 0x821B6F06u);
    EXPECT_EQ(RaCrc32(""), 0xFFFFFFFFu);
}

TEST(IndexCrc, UpperCasesTheCp437LettersOnlyWhenAsked) {
    // Each pair is a lower-case byte and its capital, spelled out apart from IndexUpper so that a
    // wrong case there shows.
    const std::array<std::pair<std::uint8_t, std::uint8_t>, 8> letters = {
        {{0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E}, {0x86, 0x8F}, {0x87, 0x80}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}}};
    for (const auto& [lower, upper] : letters) {
        EXPECT_EQ(IndexUpper(lower, IndexCasing::Cp437), upper) << int(lower);
        EXPECT_EQ(IndexUpper(lower, IndexCasing::Ascii), lower) << int(lower);
        EXPECT_EQ(IndexUpper(upper, IndexCasing::Cp437), upper) << "an upper-case letter stays";
    }
    // Every other byte: ASCII letters alone change, in both.
    for (int c = 0; c < 256; ++c) {
        const auto b = static_cast<std::uint8_t>(c);
        const bool accented = std::any_of(letters.begin(), letters.end(), [&](const auto& l) { return l.first == b; });
        const std::uint8_t ascii = (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : b;
        EXPECT_EQ(IndexUpper(b, IndexCasing::Ascii), ascii) << c;
        // The eight accented letters were checked above and are skipped here; their capitals are
        // not, and must come back unchanged.
        if (!accented) {
            EXPECT_EQ(IndexUpper(b, IndexCasing::Cp437), ascii) << c;
        }
    }
}

TEST(IndexCrc, TrimsSpacesAtBothEndsOnly) {
    struct Case {
        std::string_view text;
        std::string_view form;
    } cases[] = {
        {"  ann  lee ", "ANN  LEE"},  // a doubled space inside stays: the stored name is taken as it is
        {"Ann Lee", "ANN LEE"},
        {"   ", ""},
        {"", ""},
        {"\tann", "\tANN"},  // only spaces are trimmed
    };
    for (const auto& c : cases) {
        for (const IndexCasing casing : kIndexCasings) EXPECT_EQ(IndexForm(c.text, casing), c.form) << c.text;
    }
    EXPECT_EQ(IndexCrc("   ", IndexCasing::Ascii), RaCrc32(""));
}

TEST(IndexCrc, AcceptsEitherUpperCasingOfACp437NameAndNothingElse) {
    const std::string name = "J\x81rgen M\x81ller";
    const std::uint32_t ascii = RaCrc32("J\x81RGEN M\x81LLER");
    const std::uint32_t cp437 = RaCrc32("J\x9A" "RGEN M\x9A" "LLER");
    // Were the two CRCs equal, the checks below could not tell one casing from the other, so the
    // test stops here.
    ASSERT_NE(ascii, cp437);
    EXPECT_EQ(IndexCrc(name, IndexCasing::Ascii), ascii);
    EXPECT_EQ(IndexCrc(name, IndexCasing::Cp437), cp437);
    EXPECT_TRUE(IndexCrcFits(ascii, name));
    EXPECT_TRUE(IndexCrcFits(cp437, name));
    EXPECT_FALSE(IndexCrcFits(RaCrc32(name), name)) << "not upper-cased at all";
    // One flipped bit is enough to be refused under both casings.
    EXPECT_FALSE(IndexCrcFits(cp437 ^ 1, name));
}

TEST(IndexCrc, AgreesWithTheDemoWriter) {
    for (const std::string_view text : {"Ann Lee", "  sysop ", "J\x81rgen", "", "   ", "Ren\x82 D'Arcy", "x1-Y2 z"}) {
        // The writer's index CRC is compared under the ASCII casing alone; the next line compares
        // the CRC of the text untrimmed and as typed.
        EXPECT_EQ(IndexCrc(text, IndexCasing::Ascii), demo::IndexCrc(text)) << text;
        EXPECT_EQ(RaCrc32(text), demo::RaCrc32(text)) << text;
    }
}

TEST(IndexEntry, OfARecordIsWhatTheDemoWriterIndexes) {
    demo::UserFixture u;
    // Spaces at the ends, a doubled one inside and byte 0x81 in the handle make both trimming and
    // casing count in the result.
    u.name = " ann  lee";
    u.handle = "J\x81rgi ";
    const demo::UserRecordBytes record = demo::EncodeUser(u);
    const std::vector<std::uint8_t> index = demo::EncodeUserIndex({u});
    // The span and std::equal below take eight bytes from the index unchecked, so a wrong size has
    // to stop the test first.
    ASSERT_EQ(index.size(), static_cast<std::size_t>(kIndexEntrySize));
    const std::span<const std::uint8_t, kRecordSize> bytes(record.data(), kRecordSize);
    const IndexEntry written = DecodeIndexEntry(std::span<const std::uint8_t, kIndexEntrySize>(index.data(), 8));
    EXPECT_EQ(IndexEntryOf(bytes, IndexCasing::Ascii), written);
    EXPECT_NE(IndexEntryOf(bytes, IndexCasing::Cp437).handleCrc, written.handleCrc) << "the handle has a ü";

    std::array<std::uint8_t, kIndexEntrySize> encoded{};
    // Encoding the decoded entry must give back the writer's bytes: the name's CRC first, each
    // with its low byte first.
    EncodeIndexEntry(written, encoded);
    EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(), index.begin()));
}

TEST(StoredText, TakesTheLengthByteCappedAtTheField) {
    std::array<std::uint8_t, kRecordSize> record{};
    record[0] = 3;
    record[1] = 'a';
    record[2] = 0;  // a zero byte is part of the text
    record[3] = 'b';
    // The explicit 3 keeps the zero byte; built from the bare literal, the view would end after
    // the 'a'.
    EXPECT_EQ(StoredText(record, RecordLayout::name), std::string_view("a\0b", 3));
    // The name field is 36 bytes with its length byte, so 200 is cut to 35 and the view ends just
    // before the location at offset 36.
    record[0] = 200;
    EXPECT_EQ(StoredText(record, RecordLayout::name).size(), 35u);
}

}  // namespace
}  // namespace kestrum::userbase
