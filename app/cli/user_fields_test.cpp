// The command line's names for the field table's entries: the words and
// their order that set, switch and flag take and print, found in any case.
#include "app/cli/user_fields.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <string>
#include <utility>

#include "console/ui/widgets.h"

namespace kestrum::app::cli {
namespace {

using userbase::EditKind;

// The expected strings are spelled out in full, so renaming, adding or reordering an entry of the
// field table fails here. The first call also relies on the default separator, one space.
TEST(UserFieldNames, AreTheWordsTheCommandLineHasAlwaysTaken) {
    EXPECT_EQ(NamesText(EditKind::Number), "credits pending security screen-length group language last-dob-check");
    EXPECT_EQ(NamesText(EditKind::Switch, ", "),
              "deleted, clear-screen, page-pause, ansi, no-kill, xfer-priority, full-screen-editor, quiet, hot-keys, "
              "avatar, full-screen-viewer, hidden, page-priority, no-echo, guest, post-bill");
}

TEST(UserFieldNames, AreFoundInAnyCaseAsTheirTableEntry) {
    for (const auto& f : userbase::kEditableFields) {
        std::string upper(f.name);
        // toupper takes an int that must fit an unsigned char, hence the inner cast before the
        // call.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        SCOPED_TRACE(upper);
        if (f.kind == EditKind::Number) {
            // Compared by address: the pointer must lead to the table's own entry, not to a copy
            // with equal contents.
            EXPECT_EQ(FindNumber(upper), &f.number);
            EXPECT_FALSE(FindSwitch(upper));
        }
        if (f.kind == EditKind::Switch) {
            EXPECT_EQ(FindSwitch(upper), f.sw);
            EXPECT_EQ(FindNumber(upper), nullptr);
        }
    }
    // A name must match whole: neither a shortened word nor one with a trailing space is found.
    EXPECT_EQ(FindNumber("credit"), nullptr);
    EXPECT_FALSE(FindSwitch("hidden "));
}

TEST(UserFieldNames, FlagsGoByLetterAndNumber) {
    struct Case {
        const char* name;
        std::optional<std::pair<char, int>> flag;
    };
    // Names count from 1 and bits from 0, so a3 is bit 2 of row A and D8 bit 7 of row D; a digit 0
    // or 9, or a second digit, names no flag.
    const Case cases[] = {
        {"a3", std::pair{'A', 2}}, {"D8", std::pair{'D', 7}}, {"b", std::pair{'B', console::kAllBits}},
        {"E1", std::nullopt},      {"A0", std::nullopt},      {"A9", std::nullopt},
        {"A12", std::nullopt},     {"", std::nullopt},        {"AB", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto found = FindFlag(c.name);
        ASSERT_EQ(found.has_value(), c.flag.has_value()) << c.name;
        if (!found) continue;
        EXPECT_EQ(found->letter, c.flag->first) << c.name;
        EXPECT_EQ(found->bit, c.flag->second) << c.name;
    }
}

}  // namespace
}  // namespace kestrum::app::cli
