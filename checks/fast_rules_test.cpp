// The fast pair rules against the plain pair loop on random user bases
// whose texts are drawn from a few characters, so that containments,
// mismatches that the search skips over, and equal values are common.
#include <gtest/gtest.h>

#include <random>

#include "checks/check_table.h"
#include "checks/check_test_support.h"
#include "checks/plain_pass.h"
#include "checks/similarity_checks.h"

namespace kestrum::checks {
namespace {

using testing::CheckSite;

// The length is drawn from 0 to longest, both included, so empty texts occur. A character that
// stands twice in the alphabet is drawn twice as often.
std::string RandomText(std::mt19937& rng, std::string_view alphabet, int longest) {
    std::string t(std::uniform_int_distribution<int>(0, longest)(rng), ' ');
    for (char& c : t) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
    return t;
}

// The seed fixes the generator's sequence, but the standard leaves open how the distributions map
// it, so another standard library may build other users from the same seed.
std::vector<demo::UserFixture> RandomUsers(unsigned seed, int count) {
    std::mt19937 rng(seed);
    std::vector<demo::UserFixture> users;
    for (int u = 0; u < count; ++u) {
        demo::UserFixture s;
        s.name = RandomText(rng, "AABb -", 9);
        s.handle = RandomText(rng, "AAbB \x82\xe9", 7);
        s.dataPhone = RandomText(rng, "5512-", 10);
        s.voicePhone = RandomText(rng, "5512- ", 10);
        // One user in four or so gets the absent password, four bytes of 255; the others share six
        // values, so groups are large.
        s.passwordCrcOverride = std::uniform_int_distribution<int>(0, 3)(rng) == 0
                                    ? 0xFFFFFFFFu
                                    : std::uniform_int_distribution<std::uint32_t>(0, 5)(rng);
        // Only twelve dates are possible, 01-10-60 to 02-12-61, and six birthdays, so equal ones
        // are common.
        std::string date = "0" + std::to_string(std::uniform_int_distribution<int>(1, 2)(rng)) + "-1" +
                           std::to_string(std::uniform_int_distribution<int>(0, 2)(rng)) + "-6" +
                           std::to_string(std::uniform_int_distribution<int>(0, 1)(rng));
        // About one date in six starts with a space, which the exact checks take as absent.
        if (std::uniform_int_distribution<int>(0, 5)(rng) == 0) date[0] = ' ';
        s.birthDate = date;
        // Now and then a length byte that runs past its field.
        if (std::uniform_int_distribution<int>(0, 15)(rng) == 0) s.rawPatches.push_back({0, {60}});
        if (std::uniform_int_distribution<int>(0, 15)(rng) == 0) s.rawPatches.push_back({403, {40}});
        users.push_back(s);
    }
    return users;
}

// The findings a rule hands on for [from, to), at most `limit`.
std::vector<Finding> Found(PairRule& rule, long from, long to, std::size_t limit) {
    std::vector<Finding> found;
    rule.Find(from, to, limit, [&](const Finding& f) { found.push_back(f); });
    return found;
}

class FastRules : public ::testing::TestWithParam<int> {};

TEST_P(FastRules, GiveThePlainLoopsFindingsInTheSameOrder) {
    const int item = GetParam();
    const CheckDefinition& check = kChecks[item];
    for (const unsigned seed : {1u, 2u, 3u}) {
        CheckSite site;
        site.WriteUsers(RandomUsers(seed, 260));
        Kestrum& k = site.Start("");
        const testkit::ScopedCwd in(site.work);
        BuildWorkFile(k, "USERS.VEK", check.offset(), check.bytes);
        const std::vector<Finding> plain = PlainPairFindings(k, check, "USERS.VEK");
        const WorkImage image = LoadWorkFile(k, "USERS.VEK", WorkRecordSize(check));
        // Two threads: the shared-out stretches are taken apart and put
        // together again even on a machine of one core.
        const auto rule = check.makeRule == MakeSimilarityRule ? MakeSimilarityRuleOn(check, image, 2)
                                                               : check.makeRule(check, image);
        std::vector<Finding> fast;
        std::optional<long> counted = 0;
        for (long from = 0; from < image.count() - 1; from += 100) {
            const long to = std::min(from + 100, image.count() - 1);
            const auto part = Found(*rule, from, to, kEveryFinding);
            fast.insert(fast.end(), part.begin(), part.end());
            const std::optional<long> count = rule->Count(from, to);
            counted = counted && count ? std::optional(*counted + *count) : std::nullopt;
        }
        ASSERT_GT(plain.size(), 20u) << "the base should give findings";
        ASSERT_LT(plain.size(), 260u * 259u / 2u) << "and leave pairs out";
        EXPECT_EQ(fast, plain) << "seed " << seed;
        // The exact rules count every finding; the similarity rules count none.
        if (check.makeRule == MakeExactRule) {
            EXPECT_EQ(counted, static_cast<long>(plain.size())) << "seed " << seed;
        } else {
            EXPECT_FALSE(counted);
        }
        // A limit keeps the first findings.
        EXPECT_EQ(Found(*rule, 0, image.count() - 1, 17), std::vector<Finding>(plain.begin(), plain.begin() + 17));
    }
}

// Item 6 is left out: it is the garbage check, which looks at one user at a time and has no pairs.
INSTANTIATE_TEST_SUITE_P(EveryPairCheck, FastRules, ::testing::Values(0, 1, 2, 3, 4, 5, 7),
                         [](const ::testing::TestParamInfo<int>& p) {
                             // A test name may not hold a dot, so PASS.DUP gives PASS.
                             return std::string(kChecks[p.param].reportFile.substr(
                                 0, kChecks[p.param].reportFile.find('.')));
                         });

TEST(PhoneLabel, PutsBothNumbersAndTwoSpacesBeforeTheSecondName) {
    EXPECT_EQ(PhoneLabel("555-123", "555-124"), "555-123/555-124  ");
}

}  // namespace
}  // namespace kestrum::checks
