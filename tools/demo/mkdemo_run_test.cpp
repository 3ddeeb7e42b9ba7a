/*
 * Calls RunMkdemo with string streams in place of the console and checks its three results: 2 with
 * the usage for a bad command line, 0 with a report, and 1 with just the reason when writing
 * fails. The stream that has nothing to say must stay empty, and a bad command line must leave no
 * folder behind.
 */
#include "tools/demo/mkdemo_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/demo/mkdemo_args.h"
#include "tools/demo/test_folder.h"

namespace kestrum::demo {
namespace {

namespace fs = std::filesystem;

class MkdemoRun : public testing::FolderTest {
protected:
    // Clears both streams first, since the table test runs many command lines in one fixture and
    // compares the whole text each time.
    int Run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return RunMkdemo(args, out_, err_);
    }

    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(MkdemoRun, BadCommandLinesSayWhatIsWrongThenTheUsageAndWriteNothing) {
    const std::string dir = (root_ / "c").string();
    struct Case {
        std::vector<std::string> args;
        std::string what;
    };
    // 65536 is one over kMaxDemoUsers, and 99999999999999999999 is over 18446744073709551615, the
    // largest 64-bit value, so it fails by overflow and not by its characters.
    const Case cases[] = {
        {{}, "no DIR given"},
        {{dir, "b"}, "more than one DIR given: " + dir + " and b"},
        {{dir, "--users"}, "--users needs a value"},
        {{"--seed"}, "--seed needs a value"},
        {{dir, "--usage-cfg"}, "--usage-cfg needs a value"},
        {{dir, "--users", "65536"}, "--users wants a number from 0 to 65535, not 65536"},
        {{dir, "--users", "-1"}, "--users wants a number from 0 to 65535, not -1"},
        {{dir, "--users", "12x"}, "--users wants a number from 0 to 65535, not 12x"},
        {{dir, "--seed", ""}, "--seed wants a whole number, not "},
        {{dir, "--seed", "99999999999999999999"}, "--seed wants a whole number, not 99999999999999999999"},
        {{dir, "--verbose"}, "unknown option --verbose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.args), 2);
        EXPECT_EQ(err_.str(), "mkdemo: " + c.what + "\n" + MkdemoUsage());
        EXPECT_EQ(out_.str(), "");
        EXPECT_FALSE(fs::exists(dir));
    }
}

TEST_F(MkdemoRun, WritesTheInstallationAndSaysWhere) {
    const fs::path dir = root_ / "c";
    ASSERT_EQ(Run({dir.string(), "--users", "3", "--usage-cfg", (root_ / "work").string()}), 0) << err_.str();
    EXPECT_EQ(err_.str(), "");
    EXPECT_TRUE(fs::exists(dir / "RA" / "CONFIG.RA"));
    EXPECT_TRUE(fs::exists(root_ / "work" / "USAGE.CFG"));
    // rfind with position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(out_.str().rfind("Wrote a RemoteAccess installation under " + dir.string() + " (drive C:)\n", 0), 0u)
        << out_.str();
}

TEST_F(MkdemoRun, AnInstallationThatCannotBeWrittenIsOneAndSaysWhy) {
    // A file where drive C's folder should be.
    const fs::path dir = root_ / "c";
    // An ofstream does not create missing folders, so root_ must exist before the plain file is
    // put in it.
    fs::create_directories(root_);
    std::ofstream(dir) << "a file";
    EXPECT_EQ(Run({dir.string()}), 1);
    EXPECT_EQ(err_.str().rfind("mkdemo: ", 0), 0u) << err_.str();
    EXPECT_EQ(err_.str().find("usage:"), std::string::npos) << "not a command-line fault";
    EXPECT_EQ(out_.str(), "");
}

}  // namespace
}  // namespace kestrum::demo
