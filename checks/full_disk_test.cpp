// Checks whose work file or report file cannot be written whole: the check
// screen says what failed and why, never "nothing found", shows no report,
// and the check ends after one key as its normal end does.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <functional>

#include "checks/check_table.h"
#include "checks/check_test_support.h"

namespace kestrum::checks {
namespace {

using demo::UserFixture;
using testing::CheckSite;
using testing::Named;

constexpr int kGarbage = 6, kPassword = 7, kNames = 4;

// `count` users with passwords of their own but the last two, which share
// one: a pass that loses the end of the user base finds nothing.
std::vector<UserFixture> LastTwoShareAPassword(int count) {
    std::vector<UserFixture> users;
    for (int u = 0; u < count; ++u) {
        UserFixture user = Named("User " + std::to_string(1000 + u));
        user.passwordCrcOverride = static_cast<std::uint32_t>(u < count - 1 ? 100 + u : 100 + count - 2);
        users.push_back(user);
    }
    return users;
}

std::vector<UserFixture> OneWithGarbage() {
    UserFixture user = Named("John O'Brien");
    user.location = "Perth";
    return {user};
}

struct FullDiskCase {
    const char* what;
    int item;
    std::function<std::vector<UserFixture>()> users;
    // Bytes any one file may hold; 0: no limit, PASS.DUP is a folder.
    long limit;
    std::string message;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.what; }

class FullDisk : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDisk, SaysWhatFailedInsteadOfAResultAndEndsAfterAKey) {
    const FullDiskCase& c = GetParam();
    CheckSite site;
    site.WriteUsers(c.users());
    Kestrum& k = site.Start("<Space>");
    const testkit::ScopedCwd in(site.work);
    const std::string reportFile(kChecks[c.item].reportFile);
    if (c.limit == 0) std::filesystem::create_directory(site.work + "/" + reportFile);
    {
        std::optional<testkit::ScopedFileSizeLimit> full;
        if (c.limit > 0) full.emplace(c.limit);
        RunCheckOnScreen(k, kChecks[c.item]);
    }
    const std::string screen = site.ctx->dump();
    EXPECT_EQ(site.ctx->rowText(8).substr(2, c.message.size()), c.message) << screen;
    EXPECT_EQ(site.ctx->attrAt(8, 2), 14 + 16 * 1);
    EXPECT_EQ(site.ctx->rowText(6).substr(2, 35), " CHECK NOT COMPLETED  PRESS ANY KEY");
    EXPECT_EQ(screen.find("NO DUPES"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Viewing"), std::string::npos) << "no report is shown";
    EXPECT_EQ(screen.find("Dupe (PASSWORD)"), std::string::npos) << "no finding is left in the window";
    EXPECT_EQ(site.ctx->backend.keysLeft(), 0u) << "the key ends the notice";
    EXPECT_FALSE(k.silentNames);
    EXPECT_FALSE(testkit::Exists(site.work + "/USERS.VEK"));
    if (c.limit > 0) {
        EXPECT_FALSE(testkit::Exists(site.work + "/" + reportFile)) << "no file stands for a result";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, FullDisk,
    ::testing::Values(
        // 30 users: 1,230 bytes, all still in the slot's buffer at the close.
        FullDiskCase{"the work file's last bytes", kPassword, [] { return LastTwoShareAPassword(30); }, 1000,
                     "Cannot write the work file USERS.VEK: the disk is full"},
        // 120 users: 4,920 bytes; the first full buffer already fails.
        FullDiskCase{"the work file mid-copy", kPassword, [] { return LastTwoShareAPassword(120); }, 1000,
                     "Cannot write the work file USERS.VEK: the disk is full"},
        FullDiskCase{"the work file of a similarity check", kNames,
                     [] { return std::vector<UserFixture>(40, Named("Ann Lee")); }, 1000,
                     "Cannot write the work file USERS.VEK: the disk is full"},
        // The header is 388 bytes.
        FullDiskCase{"the report header", kPassword, [] { return LastTwoShareAPassword(3); }, 200,
                     "Cannot write the report file PASS.DUP: the disk is full"},
        FullDiskCase{"the garbage report header", kGarbage, OneWithGarbage, 200,
                     "Cannot write the report file GARBLE.DUP: the disk is full"},
        // Header and work file fit; the 621 bytes with the finding do not.
        FullDiskCase{"the findings", kPassword, [] { return LastTwoShareAPassword(3); }, 500,
                     "Cannot write the report file PASS.DUP: the disk is full"},
        FullDiskCase{"the garbage findings", kGarbage, OneWithGarbage, 500,
                     "Cannot write the report file GARBLE.DUP: the disk is full"},
        FullDiskCase{"a folder in the report file's place", kPassword, [] { return LastTwoShareAPassword(3); }, 0,
                     "Cannot write the report file PASS.DUP: it is a folder"}),
    [](const ::testing::TestParamInfo<FullDiskCase>& info) {
        std::string name;
        for (const char* p = info.param.what; *p != '\0'; ++p) {
            if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
        }
        return name;
    });

}  // namespace
}  // namespace kestrum::checks
