// Whole screens against checked-in texts: every menu of the ring and one
// screen of every action, glyphs and colours, so that a change of design
// shows as a readable diff. KESTRUM_UPDATE_GOLDEN=1 writes the texts anew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/testkit/testkit.h"

namespace kestrum {
namespace {

// The glyphs as the --dump file has them, then the foreground and the
// background of every cell as one hex digit each.
std::string ScreenText(const testkit::Run& run) {
    std::string out = run.dump;
    for (const char* layer : {"[foreground]", "[background]"}) {
        out += std::string(layer) + "\n";
        const bool fore = std::string(layer) == "[foreground]";
        for (int r = 0; r < 25; ++r) {
            for (int c = 0; c < 80; ++c) {
                const int attr = run.attr(r, c);
                out += "0123456789ABCDEF"[fore ? attr & 15 : attr >> 4];
            }
            out += '\n';
        }
    }
    return out;
}

struct GoldenScreen {
    const char* name;
    std::string keys;  // from the title screen on
    bool fullDisk = false;  // no room for the start-up backup
    bool readOnlyUsers = false;  // USERS.BBS not writable by the program
};

void PrintTo(const GoldenScreen& g, std::ostream* os) { *os << g.name; }

// Three users, a fixed date and a companion that is not there: nothing on
// these screens depends on the machine.
class Golden : public ::testing::TestWithParam<GoldenScreen>, protected testkit::Site {
protected:
    void SetUp() override {
        std::vector<demo::UserFixture> users(3);
        users[0].name = "Ann Able";
        users[1].name = "Bob Baker";
        users[2].name = "Ann Able.";
        WriteUsers(UserBytes(users));
        WriteConfig();
        // A dated backup of the same bytes, stamped late in the day: the
        // start keeps no copy of its own beside it, so the restore points
        // show no time of the clock.
        std::filesystem::create_directories(datedDir);
        testkit::WriteBytes(datedDir + "/USERS-20261222-235959.BBS", UserBytes(users));
    }
};

TEST_P(Golden, ScreenMatchesItsText) {
    const GoldenScreen& g = GetParam();
    std::vector<std::string> wrapper;
    if (g.fullDisk) {
        // A user file larger than the limit; the screen dumps fit under it.
        WriteUsers(UserBytes(std::vector<demo::UserFixture>(10)));
        wrapper = testkit::FileSizeLimitWrapper(8000);
    }
    std::vector<std::string> environment = Environment();
    if (g.readOnlyUsers) {
        // Root writes whatever a file's mode says: as root the program runs
        // as user 65534, the site opened up to it but for the user file.
        if (::geteuid() == 0) {
            if (!testkit::Exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs setpriv to drop root";
            wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            std::filesystem::permissions(root.path(), std::filesystem::perms::all);
            for (const auto& e : std::filesystem::recursive_directory_iterator(root.path())) {
                std::filesystem::permissions(e.path(), e.is_directory() ? std::filesystem::perms::all
                                                                        : std::filesystem::perms(0666));
            }
        }
        std::filesystem::permissions(usersPath, std::filesystem::perms(0444));
        // Drive C named from the working folder: the host path on the screen
        // is then the same on every machine.
        for (std::string& setting : environment) {
            if (setting.rfind("KESTRUM_DRIVE_C=", 0) == 0) setting = "KESTRUM_DRIVE_C=../c";
        }
    }
    testkit::RunOptions options(g.keys, work, environment);
    options.wrapper = wrapper;
    const testkit::Run run = testkit::RunKestrum(options);
    ASSERT_EQ(run.dumpRaw.size(), 4000u) << run.stderrText;
    const std::string actual = ScreenText(run);
    const std::string path = std::string(KESTRUM_GOLDEN_DIR) + "/" + g.name + ".txt";
    if (std::getenv("KESTRUM_UPDATE_GOLDEN") != nullptr) {
        testkit::WriteBytes(path, actual);
        return;
    }
    ASSERT_TRUE(testkit::Exists(path)) << path << " is missing: run with KESTRUM_UPDATE_GOLDEN=1";
    EXPECT_EQ(testkit::ReadBytes(path), actual) << "compare with " << path;
}

const std::string kSecurity = "<Space> <Right> ";

INSTANTIATE_TEST_SUITE_P(
    Screens, Golden,
    ::testing::Values(GoldenScreen{"title", ""},
                      GoldenScreen{"main_menu", "<Space>"},
                      GoldenScreen{"security_menu", kSecurity},
                      GoldenScreen{"system_menu", "<Space> <Right> <Right>"},
                      GoldenScreen{"extras_menu", "<Space> <Left> <Left>"},
                      GoldenScreen{"checks_menu", "<Space> <Left>"},
                      GoldenScreen{"about", "<Space> <Down> <Enter>"},
                      GoldenScreen{"security_value", kSecurity + "<Enter>"},
                      GoldenScreen{"age_value", kSecurity + "<Down> <Down> <Down> <Down> <Enter>"},
                      GoldenScreen{"field_menu", kSecurity + "<Enter> 10 <Enter>"},
                      GoldenScreen{"field_menu_right", kSecurity + "<Enter> 10 <Enter> <Right> <Down>"},
                      GoldenScreen{"numeric_value", kSecurity + "<Enter> 10 <Enter> <Enter>"},
                      GoldenScreen{"numeric_done", kSecurity + "<Enter> 10 <Enter> <Enter> 500 <Enter>"},
                      GoldenScreen{"switch_selector", kSecurity + "<Enter> 10 <Enter> <Down> <Down> <Down> <Enter>"},
                      GoldenScreen{"switch_done",
                                   kSecurity + "<Enter> 10 <Enter> <Down> <Down> <Down> <Enter> <Right> <Enter>"},
                      GoldenScreen{"flag_selector",
                                   kSecurity + "<Enter> 10 <Enter> <Right> <Down> <Down> <Down> <Down> <Down> <Enter>"},
                      GoldenScreen{"all_flags_warning", kSecurity + "<Up> <Up> <Enter>"},
                      GoldenScreen{"restore_points", kSecurity + "<Down> <Down> <Down> <Enter>"},
                      GoldenScreen{"restore", kSecurity + "<Down> <Down> <Down> <Enter> <Enter> y"},
                      // Three boxes, one over another, each given back as it closed: the
                      // menu as it was, nothing of them left.
                      GoldenScreen{"undone_boxes_closed", kSecurity + "<Enter> 10 <Enter> <Enter> 500 <Enter> <Space> "
                                                          "<Down> <Down> <Down> <Enter> <Down> <Enter> y <Space>"},
                      GoldenScreen{"check_report", "<Space> <Left> <Down> <Down> <Down> <Down> <Enter>"},
                      GoldenScreen{"exit", "<Space> <Down> <Down> <Enter>"},
                      GoldenScreen{"program_not_found", "<Space> <Enter>"},
                      GoldenScreen{"backup_failed", "<Space>", true},
                      GoldenScreen{"restore_refused", "<Space> " + kSecurity + "<Down> <Down> <Down> <Enter> <Enter>", true},
                      GoldenScreen{"restore_failed", kSecurity + "<Down> <Down> <Down> <Enter> <Enter> y", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kestrum
