// The search with its mismatch rule, the part length, and the pairs the
// similarity rule reports.
#include <gtest/gtest.h>

#include "checks/find_substring.h"
#include "checks/similarity_rule.h"

namespace kestrum::checks {
namespace {

TEST(FindSubstring, ResumesAfterTheMismatchingCharacter) {
    struct Case {
        const char* haystack;
        const char* pattern;
        int found;
    };
    const Case cases[] = {
        {"AAB", "AB", 0},        // the second A breaks the match and is skipped
        {"AAAB", "AAB", 0},
        {"ABAB", "AB", 1},
        {"XAAB", "AAB", 2},
        {"XYZAB", "AB", 4},
        {"", "", 1},             // an empty pattern is found even in nothing
        {"ABC", "", 1},
        {"", "A", 0},
        {"AB", "ABC", 0},        // longer than the text
        {"JOHN SMITH", "N SMITH", 4},
        {"JOHN SMITH", "JON SMI", 0},
        {"555-123", "555-1", 1},
        {"abc", "ABC", 0},       // exact bytes, no case folding here
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindSubstring(c.haystack, c.pattern), c.found) << c.pattern << " in " << c.haystack;
    }
}

TEST(FindSubstring, ComparesHighBytesAsTheyAre) {
    EXPECT_EQ(FindSubstring("\x82\xff" "A", "\xff" "A"), 2);
    EXPECT_EQ(FindSubstring("\x82" "A", "\x83" "A"), 0);
}

TEST(PartLength, FollowsTheFixedPointRuleForEveryLength) {
    const int names[] = {0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12, 13,
                         14, 15, 15, 16, 17, 18, 18, 19, 20, 21, 21, 22, 23, 24, 24, 25, 26};
    const int phones[] = {0, 1, 2, 2, 3, 4, 5, 5, 6, 7, 7, 8, 9, 10, 10};
    for (int l = 1; l <= 35; ++l) EXPECT_EQ(PartLength(l, Likeness::Names), names[l - 1]) << l;
    for (int l = 1; l <= 15; ++l) EXPECT_EQ(PartLength(l, Likeness::Phones), phones[l - 1]) << l;
    // L minus the smallest whole number not below L / f, for every length.
    for (int l = 1; l <= 80; ++l) {
        EXPECT_EQ(PartLength(l, Likeness::Names), l - (l * 10 + 40) / 41) << l;
        EXPECT_EQ(PartLength(l, Likeness::Phones), l - (l * 10 + 34) / 35) << l;
    }
}

TEST(ComparisonForm, UpperCasesLettersAndDropsTrailingSpacesOnly) {
    EXPECT_EQ(ComparisonForm("  dark lord  \x82x   "), "  DARK LORD  \x82X");
    EXPECT_EQ(ComparisonForm("      "), "");
}

TEST(SimilarPair, DecidesTheCasesTheReportsDependOn) {
    struct Case {
        const char* first;
        const char* second;
        Likeness likeness;
        bool reported;
    };
    const Case cases[] = {
        {"HELL666", "HL666", Likeness::Handles, false},
        {"DARK LORD", "DARKLORD", Likeness::Handles, false},
        {"DARKLORD", "DARKLORD", Likeness::Handles, true},
        {"THE PHANTOM", "PHANTOM", Likeness::Handles, true},
        {"PHANTOM", "THE PHANTOM", Likeness::Handles, true},
        {"JOHN SMITH", "JON SMITH", Likeness::Names, true},   // right part N SMITH
        {"JOHN SMITH", "J. SMITH", Likeness::Names, false},   // J. SMIT, . SMITH
        {"J. SMITH", "JOHN SMITH", Likeness::Names, true},    // k = 6:  SMITH
        {"HL666", "HELL666", Likeness::Names, true},          // k = 3: 666
        {"HELL666", "HL666", Likeness::Names, false},         // k = 5: HL666 / HL666
        {"X", "BOB", Likeness::Names, true},                  // k = 0
        {"X", "", Likeness::Names, false},
        {"", "X", Likeness::Names, false},
        {"555-123", "555-124", Likeness::Phones, true},       // left part 555-1
        {"555-123", "555123", Likeness::Phones, false},
        {"555123", "555-123", Likeness::Phones, false},
        {"07-3555-1234", "07-3555-1235", Likeness::Phones, true},
        {"AAB", "AB", Likeness::Handles, false},             // missed by the search both ways
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SimilarPair(c.first, c.second, c.likeness), c.reported) << c.first << " / " << c.second;
    }
}

}  // namespace
}  // namespace kestrum::checks
