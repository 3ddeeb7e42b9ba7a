// The table of checks: every definition's fields, positions and rule fit
// the record and one another.
#include "checks/check_table.h"

#include <gtest/gtest.h>

namespace kestrum::checks {
namespace {

TEST(CheckTable, EveryDefinitionIsSound) { EXPECT_TRUE(SoundDefinitions()); }

}  // namespace
}  // namespace kestrum::checks
