// The program's answer to a command line it cannot follow: what is wrong,
// then the usage, on standard error, exit status 2, and nothing run.
#include <gtest/gtest.h>

#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

// Runs the built program once per table row, with that row's arguments, and compares exit status,
// error text and trace; a failure is labelled with the expected message.
TEST(CommandLine, ABadOneSaysWhatIsWrongThenTheUsageAndExitsTwo) {
    // Two rows differ in why the date fails: 2026-12-22 has its parts in the wrong order, while
    // 12-32-2026 has the right shape but no such day.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--keys", "k"}, "--keys, --dump, --dump-raw, --trace, --today and --mono need --headless"},
        {{"--mono"}, "--keys, --dump, --dump-raw, --trace, --today and --mono need --headless"},
        {{"--headless", "--trace"}, "--trace needs a value"},
        {{"--headless", "--today", "2026-12-22"}, "--today wants a date MM-DD-YYYY, not 2026-12-22"},
        {{"--headless", "--today", "12-32-2026"}, "--today wants a date MM-DD-YYYY, not 12-32-2026"},
    };
    const testkit::TempDir work;
    for (const auto& [args, what] : cases) {
        SCOPED_TRACE(what);
        testkit::RunOptions options;
        options.cwd = work.path();
        options.arguments = args;
        const testkit::Run run = testkit::RunKestrum(options);
        EXPECT_EQ(run.exitStatus, 2);
        // rfind from position 0 can match only at the very start, so any output ahead of the
        // message fails the check.
        EXPECT_EQ(run.stderrText.rfind("kestrum: " + what + "\nusage: kestrum\n", 0), 0u) << run.stderrText;
        EXPECT_NE(run.stderrText.find("  --today DATE      fix today's date (MM-DD-YYYY)\n"), std::string::npos)
            << "the whole usage follows";
        EXPECT_TRUE(run.trace.empty());
    }
}

}  // namespace
}  // namespace kestrum
