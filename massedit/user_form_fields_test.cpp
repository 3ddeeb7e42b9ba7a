// What the user editor's fields take: each value refused with its word, or
// stored in exactly the field's bytes.
#include "massedit/user_form_fields.h"

#include <gtest/gtest.h>

namespace kestrum::massedit {
namespace {

// A fixed day keeps the century rule from depending on the clock: 26 is the last two-digit year
// read as 20xx, and 27 is already 1927.
const host::Date kToday{12, 22, 2026};

// Folds both outcomes into one string, so that a single column of the table can expect either
// bytes or a refusal. The lookup is not checked for null, so a case must name an existing field.
std::string Stored(const char* field, const std::string& typed) {
    const auto encoded = EncodeValue(*FindFormField(field), typed, kToday);
    if (const auto* why = std::get_if<std::string>(&encoded)) return "refused: " + *why;
    const Encoded& bytes = std::get<Encoded>(encoded);
    return std::string(bytes.begin(), bytes.end());
}

TEST(UserFormFields, ValuesAreTakenOnlyWhenTheyFit) {
    using namespace std::string_literals;
    // The s suffix keeps zero bytes, at which a plain literal would be cut off. "\x08" stands
    // apart from the date because a hex escape would swallow the digits after it.
    const struct {
        const char* field;
        std::string typed;
        std::string stored;
    } cases[] = {
        {"security", "65535", "\xFF\xFF"s},
        {"security", "65536", "refused: 0 to 65535"},
        {"security", "-1", "refused: 0 to 65535"},
        {"security", "12a", "refused: a number, 0 to 65535"},
        {"credits", "-1", "\xFF\xFF\xFF\xFF"s},
        {"credits", "2147483648", "refused: -2147483648 to 2147483647"},
        {"calls", "4294967295", "\xFF\xFF\xFF\xFF"s},
        {"elapsed", "-32768", "\x00\x80"s},
        {"screen-width", "256", "refused: 0 to 255"},
        {"sex", "3", "refused: 0 to 2"},
        {"date-format", "0", "refused: 1 to 4"},
        // 00 is 2000 today, a leap year; 96 is 1996, one too; 27 is 1927, not.
        {"birth-date", "02-29-00", "\x08" "02-29-00"s},
        {"birth-date", "02-29-96", "\x08" "02-29-96"s},
        {"birth-date", "02-29-27", "refused: no such date"},
        {"birth-date", "04-31-90", "refused: no such date"},
        {"birth-date", "13-01-90", "refused: no such date"},
        {"birth-date", "1-1-90", "refused: MM-DD-YY"},
        {"birth-date", "", "\x00" "\x00\x00\x00\x00\x00\x00\x00\x00"s},
        {"last-time", "23:59", "\x05" "23:59"s},
        {"last-time", "12:60", "refused: no such time"},
        {"location", "Oslo", "\x04Oslo" + std::string(21, '\0')},
        {"location", std::string(26, 'x'), "refused: too long, at most 25"},
        {"name", "Tab\there", "refused: a control character"},
        {"hidden", "ON", "\x01"s},
        {"B3", "maybe", "refused: on or off"},
    };
    for (const auto& c : cases) {
        // Names the failing case, as the loop goes on after a mismatch.
        SCOPED_TRACE(std::string(c.field) + "=" + c.typed);
        EXPECT_EQ(Stored(c.field, c.typed), c.stored);
    }
}

TEST(UserFormFields, EverySwitchAndFlagIsOneBitOfItsByte) {
    // Starting from zeros, a byte can only reach 0xFF if some field set each of its eight bits.
    // Two fields on the same bit would leave a gap elsewhere.
    std::uint8_t record[userbase::kRecordSize] = {};
    int bits = 0;
    for (const FormField& f : FormFields()) {
        if (f.kind != FormKind::Switch && f.kind != FormKind::Flag) continue;
        ++bits;
        SetBit(record, f, true);
        EXPECT_TRUE(BitOn(record, f)) << f.name;
    }
    EXPECT_EQ(bits, 16 + 32);
    // Walks from attributes1 to flagsD without gaps, so it also expects nothing but switches and
    // flags between the two.
    for (int offset = userbase::RecordLayout::attributes1.offset; offset <= userbase::RecordLayout::flagsD.offset; ++offset) {
        EXPECT_EQ(record[offset], 0xFF) << offset;
    }
    // The lower-case name checks the lookup's folding as well; D8 must come out as the highest bit
    // of the last flag byte.
    EXPECT_EQ(FindFormField("d8")->offset(), userbase::RecordLayout::flagsD.offset);
    EXPECT_EQ(FindFormField("d8")->mask, 0x80);
}

}  // namespace
}  // namespace kestrum::massedit
