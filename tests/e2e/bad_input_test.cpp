// Files of any bytes: a user base and a CONFIG.RA of random bytes must never
// crash the program or leave it anywhere but one of its own endings.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "tests/testkit/testkit.h"
#include "tools/demo/demo_random.h"

namespace kestrum {
namespace {

std::string RandomBytes(std::uint64_t seed, std::size_t n) {
    demo::DemoRandom random(seed);
    std::string bytes(n, '\0');
    for (char& b : bytes) b = static_cast<char>(random.below(256));
    return bytes;
}

// A site whose CONFIG.RA and USERS.BBS hold the given bytes.
struct Installation : testkit::Site {
    Installation(const std::string& config, const std::string& users) {
        WriteConfigBytes(config);
        WriteUsers(users);
    }
};

TEST(BadInput, EveryCheckRunsToItsEndOnAUserBaseOfRandomBytes) {
    // Each check: Enter, then Escape leaves the viewer or ends the notice.
    std::string keys = "<Enter> <Left>";
    for (int check = 0; check < 8; ++check) keys += " <Enter> <Esc> <Down>";
    keys += " <Esc>";
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Installation install(testkit::Site::ConfigBytes(), RandomBytes(seed, 1016 * 40 + 333));
        const testkit::Run run = install.Start(keys);
        EXPECT_EQ(run.exitStatus, 0) << seed << run.stderrText;
        ASSERT_FALSE(run.trace.empty()) << seed;
        EXPECT_EQ(run.trace.back(), "END exit") << seed;
        EXPECT_FALSE(testkit::Exists(install.work + "/USERS.VEK")) << "the work file is gone";
    }
}

TEST(BadInput, MassChangesOnRandomBytesTouchOnlyTheirField) {
    const std::string users = RandomBytes(7, 1016 * 25 + 100);
    Installation install(testkit::Site::ConfigBytes(), users);
    // Less than age 99, then Group 7: every user with an age is written.
    const testkit::Run run = install.Start("<Enter> <Right> <Down> <Down> <Down> <Down> <Down> <Down> <Enter> 99 "
                                           "<Enter> <Right> <Down> <Down> <Down> <Down> <Enter> 7 <Enter> <Space> <Esc>");
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    ASSERT_FALSE(run.trace.empty());
    EXPECT_EQ(run.trace.back(), "END exit");
    const std::string after = install.ReadUsers();
    ASSERT_EQ(after.size(), users.size());
    for (std::size_t i = 0; i < users.size(); ++i) {
        const std::size_t offset = i % 1016;
        const bool groupByte = i < 1016 * 25 && (offset == 485 || offset == 486);
        if (!groupByte) {
            ASSERT_EQ(after[i], users[i]) << "byte " << i;
        }
    }
}

TEST(BadInput, ARandomConfigEndsInOneOfTheProgramsOwnWays) {
    for (std::uint64_t seed : {11u, 12u, 13u, 14u}) {
        Installation install(RandomBytes(seed, 1500), RandomBytes(seed + 100, 1016 * 3));
        // The key after the title's closes a failed backup's notice; a menu
        // ignores it.
        const testkit::Run run = install.Start("<Enter> <Space> <Left> <Enter> <Esc> <Esc>");
        ASSERT_FALSE(run.trace.empty()) << seed;
        const std::string& end = run.trace.back();
        EXPECT_TRUE(end == "END exit" || end == "END no-drive" || end.rfind("END fatal", 0) == 0)
            << seed << ": " << end << "\n" << run.stderrText << run.dump;
        // A run that could not go on says so in its status.
        EXPECT_EQ(run.exitStatus, end == "END exit" ? 0 : 3) << seed << ": " << end << run.stderrText;
    }
}

}  // namespace
}  // namespace kestrum
