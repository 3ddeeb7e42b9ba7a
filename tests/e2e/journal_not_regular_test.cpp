// A journal that is not a file (a FIFO, a folder) is never waited on and
// never written through: a change says why and writes nothing, from the
// command line and from the menus.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

class JournalNotRegular : public ::testing::Test, protected testkit::Site {
protected:
    std::string before;
    void SetUp() override {
        WriteConfig();
        before = massedit::fixture::EncodeFile(std::vector<massedit::fixture::FixtureUser>(5));
        WriteUsers(before);
    }
};

TEST_F(JournalNotRegular, AChangeSaysWhyAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string said;
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         "KESTRUM.LOG is not a regular file"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); },
         "KESTRUM.LOG is a folder, not a file"},
    };
    // A run that blocked would be ended by the timeout (status 124).
    const std::vector<std::string> bounded{"/usr/bin/timeout", "20"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string journal = journalPath;
        std::filesystem::remove_all(journal);
        c.make(journal);

        testkit::RunOptions options({}, work, Environment());
        options.wrapper = bounded;
        options.arguments = std::vector<std::string>{"set", "credits=500", "--where", "all", "--yes", "--today",
                                                     "12-22-2026"};
        const testkit::Run cli = testkit::RunKestrum(options);
        EXPECT_EQ(cli.exitStatus, 3);
        EXPECT_NE(cli.stderrText.find(c.said), std::string::npos) << cli.stderrText;

        // Credits 500 for security above 5, through the security menu.
        const testkit::Run menus = Start("<Space> <Right> <Down> <Enter> 5 <Enter> <Enter> 500 <Enter>", bounded);
        EXPECT_EQ(menus.exitStatus, 0);
        EXPECT_NE(testkit::NoticeText(menus).find(c.said), std::string::npos) << menus.dump;
        EXPECT_EQ(ReadUsers(), before);
    }
}

}  // namespace
}  // namespace kestrum
