/*
 * Checks the copied process environment and the lookup over a list, the first with a variable set
 * just for the test and the second with fixed entries.
 */
#include "host/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kestrum::host {
namespace {

TEST(Environment, TheProcessListHoldsTheVariablesInOrder) {
    ::setenv("KESTRUM_ENVIRONMENT_TEST", "/somewhere", 1);
    const auto entries = ProcessEnvironmentList();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "KESTRUM_ENVIRONMENT_TEST=/somewhere"), entries.end());
    EXPECT_EQ(LookupIn(entries)("KESTRUM_ENVIRONMENT_TEST"), std::optional<std::string>("/somewhere"));
    ::unsetenv("KESTRUM_ENVIRONMENT_TEST");
}

TEST(Environment, ALookupMatchesTheWholeNameAndTheFirstEntryWins) {
    // RAMDISK comes first so that a bare prefix match for RA would return the wrong value. EMPTY
    // shows that a variable set to nothing differs from one that is missing.
    const EnvLookup env = LookupIn({"RAMDISK=D:\\", "RA=C:\\RA", "RA=C:\\OTHER", "EMPTY="});
    EXPECT_EQ(env("RA"), std::optional<std::string>("C:\\RA"));
    EXPECT_EQ(env("RAM"), std::nullopt);
    EXPECT_EQ(env("EMPTY"), std::optional<std::string>(""));
    EXPECT_EQ(env("NONE"), std::nullopt);
}

}  // namespace
}  // namespace kestrum::host
