// D and M on a finding about a file (the index's size, a LASTREAD.BBS of
// the wrong size) have no user to act on: they say so and ask nothing.
#include "checks/finding_actions.h"

#include <gtest/gtest.h>

#include "host/keys.h"
#include "host/program_end.h"
#include "tests/testkit/testkit.h"

namespace kestrum::checks {
namespace {

TEST(FindingActions, AFindingAboutAFileHasNoUserToActOn) {
    for (const char letter : {'D', 'm'}) {
        SCOPED_TRACE(letter);
        // No key is left: the run ends where the notice waits, on the screen.
        testkit::HeadlessContext ctx("");
        FindingRecords file;
        file.first = -1;
        EXPECT_THROW(ActOnFinding(ctx.k, host::Key{static_cast<std::uint8_t>(letter), false}, file), host::ProgramEnd);
        EXPECT_NE(ctx.dump().find("about a file, not a user"), std::string::npos) << ctx.dump();
        EXPECT_EQ(ctx.dump().find("(y/N)"), std::string::npos) << "nothing is asked";
    }
    testkit::HeadlessContext other("");
    EXPECT_FALSE(ActOnFinding(other.k, host::Key{'x', false}, FindingRecords{})) << "other keys are not theirs";
}

}  // namespace
}  // namespace kestrum::checks
