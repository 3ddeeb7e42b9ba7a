// The dates a user listing prints: YYYY-MM-DD by the century rule of ages,
// or the stored characters when they are no date that exists; the birth
// date and the last call read by the one rule.
#include "app/cli/user_columns.h"

#include <gtest/gtest.h>

#include <cstring>

#include "userbase/user_record.h"

namespace kestrum::app::cli {
namespace {

namespace L = userbase::RecordLayout;

struct DateCase {
    const char* stored;
    host::Date today;
    Cell shown;
};

const DateCase kDates[] = {
    {"03-14-58", {6, 15, 2026}, std::string("1958-03-14")},
    {"06-06-26", {6, 15, 2026}, std::string("2026-06-06")},
    {"06-06-26", {12, 31, 2025}, std::string("1926-06-06")},  // after today's year: the last century's
    {"12-31-25", {1, 1, 2025}, std::string("2025-12-31")},    // today's year, later in it
    {"02-29-00", {6, 15, 2026}, std::string("2000-02-29")},
    {"02-29-96", {6, 15, 2026}, std::string("1996-02-29")},
    {"02-29-97", {6, 15, 2026}, std::string("02-29-97")},
    {"04-31-90", {6, 15, 2026}, std::string("04-31-90")},
    {"00-10-20", {6, 15, 2026}, std::string("00-10-20")},
    {"13-01-25", {6, 15, 2026}, std::string("13-01-25")},
    {"06-00-20", {6, 15, 2026}, std::string("06-00-20")},
    {"  -  -  ", {6, 15, 2026}, std::string("  -  -  ")},
    {"1\x81-01-90", {6, 15, 2026}, std::string("1\xC3\xBC-01-90")},  // CP437 as UTF-8
};

TEST(DateCells, AreIsoDatesOrTheCharactersAsStored) {
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(DateCell(c.stored, c.today), c.shown);
    }
}

// Both dates of a listing, and so the last call that --where compares, go
// by one rule.
TEST(DateCells, TheBirthDateAndTheLastCallReadAlike) {
    const auto birth = FindColumn("birth-date");
    const auto lastCall = FindColumn("lastcall");
    ASSERT_TRUE(birth && lastCall);
    for (const DateCase& c : kDates) {
        SCOPED_TRACE(c.stored);
        std::vector<std::uint8_t> record(userbase::kRecordSize, 0);
        std::memcpy(record.data() + L::birthDate.characters(), c.stored, 8);
        std::memcpy(record.data() + L::lastDate.characters(), c.stored, 8);
        EXPECT_EQ(birth->value(record.data(), c.today), c.shown);
        EXPECT_EQ(lastCall->value(record.data(), c.today), c.shown);
    }
}

}  // namespace
}  // namespace kestrum::app::cli
