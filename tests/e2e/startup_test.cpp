// Start-up through the built program: discovery of RA, CONFIG.RA, the title
// screen, the backup, and every way start-up refuses to go on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "tests/testkit/testkit.h"
#include "tools/demo/config_fixture.h"
#include "tools/demo/user_fixture.h"

namespace kestrum {
namespace {

using testkit::Run;
using testkit::RunKestrum;
using testkit::RunOptions;

// A drive C folder with RA\CONFIG.RA and RA\MSGBASE\USERS.BBS, and a
// working folder with USAGE.CFG and KESTRUM.OVR. The configuration is
// written at the start of a run, so a test can shape it first.
class StartUp : public ::testing::Test, protected testkit::Site {
protected:
    demo::ConfigFixture config;
    std::string users;

    void SetUp() override {
        std::vector<demo::UserFixture> two(2);
        two[0].name = "Ann Able";
        two[1].name = "Bob Baker";
        users = UserBytes(two);
        WriteUsers(users);
    }

    testkit::Run Start(const std::string& keys, std::vector<std::string> env = {}) {
        if (!testkit::Exists(drive + "/RA/CONFIG.RA")) WriteConfig(config);
        if (env.empty()) env = Environment();
        return RunKestrum(RunOptions{keys, work, env});
    }
};

TEST_F(StartUp, ShowsTheTitleWithConfigTextsAndWaitsForAKey) {
    config.sysopName = "Vera Nightly";
    config.bbsName = "Night Owl BBS";
    config.versionMinor = 0x5A;  // each half of the minor byte is its own number
    const testkit::Run run = Start("");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.text(3, 30, 12), "Vera Nightly");
    EXPECT_EQ(run.text(4, 30, 13), "Night Owl BBS");
    EXPECT_EQ(run.text(5, 30, 5), "2.510");
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    EXPECT_FALSE(testkit::Exists(backupPath)) << "no backup before the key";
    EXPECT_FALSE(testkit::Exists(work + "/KESTRUM.$$$"));
    EXPECT_EQ(run.dumpRaw.size(), 4000u);
    EXPECT_EQ(static_cast<unsigned char>(run.dumpRaw[(3 * 80 + 30) * 2 + 1]), 15) << "colour 15, 0";
}

TEST_F(StartUp, BacksUpTheUserFileByteForByteAfterTheKey) {
    const testkit::Run run = Start("<Space>");
    EXPECT_TRUE(run.traced("COPY C:\\RA\\MSGBASE\\USERS.BBS C:\\RA\\MSGBASE\\USERS.VEK ok"));
    EXPECT_EQ(testkit::ReadBytes(backupPath), users);
}

TEST_F(StartUp, OnlyAVariableNamedExactlyRaIsTheInstallation) {
    // RAMDISK and RAILS_ENV come first and must not be taken for RA; the
    // name is matched in any case.
    const testkit::Run run = Start("", {"RAMDISK=D:\\", "RAILS_ENV=production", "ra=c:\\ra", "KESTRUM_DRIVE_C=" + drive});
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    EXPECT_EQ(run.text(4, 30, 22), "The Kestrel's Nest BBS");
}

TEST_F(StartUp, WithoutRaItBeepsAndSaysWhatToSet) {
    const testkit::Run run = Start("", {"RAMDISK=D:\\", "HOME=/tmp"});
    EXPECT_TRUE(run.traced("BELL"));
    EXPECT_EQ(run.trace.back(), "END no-ra");
    EXPECT_EQ(run.row(0).rfind("This program was designed for RemoteAccess Only!!!!", 0), 0u) << run.dump;
    EXPECT_NE(run.dump.find("RA is not set. Set it to RemoteAccess's folder as DOS names it (RA=C:\\RA)"),
              std::string::npos)
        << run.dump;
    EXPECT_NE(run.dump.find("(KESTRUM_DRIVE_C=/srv/bbs/c)"), std::string::npos) << run.dump;
    EXPECT_FALSE(testkit::Exists(work + "/KESTRUM.$$$"));
}

// CONFIG.RA missing, or a folder on its way: the name RA led to, as DOS
// and as this host has it, so a wrong RA or drive mapping shows.
TEST_F(StartUp, ConfigNotFoundNamesWhereItWasLookedFor) {
    const std::pair<std::string, std::string> cases[] = {
        {"C:\\NOWHERE\\", "C:\\NOWHERE\\CONFIG.RA (" + drive + "/NOWHERE/CONFIG.RA)"},
        {"C:\\RA", "C:\\RA\\CONFIG.RA (" + drive + "/RA/CONFIG.RA)"},
    };
    std::filesystem::create_directories(drive + "/RA");
    testkit::WriteBytes(drive + "/RA/CONFIG.RA.OLD", "");  // not the file looked for
    for (const auto& [ra, named] : cases) {
        SCOPED_TRACE(ra);
        RunOptions options{"", work, {"RA=" + ra, "KESTRUM_DRIVE_C=" + drive + "/./"}};
        const testkit::Run run = RunKestrum(options);
        EXPECT_EQ(run.trace.back(), "END no-config");
        EXPECT_EQ(run.row(0).substr(0, 44), "Cannot locate CONFIG.RA. Terminating program");
        EXPECT_EQ(run.row(1).substr(0, named.size()), named) << run.dump;
    }
}

// A script cannot read the screen: a headless run that could not go on
// exits 3, one that ended as the sysop would end it 0.
TEST_F(StartUp, AHeadlessRunThatCannotGoOnExitsThree) {
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        std::string keys;
        std::string end;
        int status;
    };
    const std::string mapped = "KESTRUM_DRIVE_C=" + drive;
    const Case cases[] = {
        {"RA not set", {"HOME=/tmp"}, "", "END no-ra", 3},
        {"no CONFIG.RA", {"RA=C:\\NOWHERE", mapped}, "", "END no-config", 3},
        {"drive C with no folder", {"RA=C:\\RA"}, "", "END no-drive", 3},
        {"Exit chosen", {"RA=C:\\RA", mapped}, "<Space> <Up> <Enter>", "END exit", 0},
        {"the key script ending", {"RA=C:\\RA", mapped}, "<Space> <Down>", "END keys-exhausted", 0},
    };
    WriteConfig(config);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testkit::Run run = RunKestrum(RunOptions{c.keys, work, c.environment});
        EXPECT_EQ(run.trace.back(), c.end);
        EXPECT_EQ(run.exitStatus, c.status) << run.stderrText;
        EXPECT_EQ(run.stderrText, "");
    }
}

TEST_F(StartUp, AnUnmappedDriveNamesTheVariableToSet) {
    config.messageBaseDir = "D:\\MSGBASE\\";
    const testkit::Run run = Start("");
    EXPECT_EQ(run.trace.back(), "END no-drive");
    EXPECT_NE(run.dump.find("KESTRUM_DRIVE_D"), std::string::npos);
    const testkit::Run noC = Start("", {"RA=C:\\RA"});
    EXPECT_EQ(noC.trace.back(), "END no-drive");
    EXPECT_NE(noC.dump.find("KESTRUM_DRIVE_C"), std::string::npos);
    // CONFIG.RA is a file, not a directory.
    EXPECT_EQ(noC.row(0).substr(0, 63), "The RemoteAccess set-up file C:\\RA\\CONFIG.RA is on drive C:,   ") << noC.dump;
}

TEST_F(StartUp, AMissingScreenLibraryIsFatalTwoBeforeTheTitle) {
    // A copy of the program with no screen library beside it either.
    std::filesystem::remove(work + "/KESTRUM.OVR");
    const std::string lonely = root / "bin/kestrum";
    std::filesystem::create_directories(root / "bin");
    std::filesystem::copy_file(testkit::KestrumBinary(), lonely);
    WriteConfig(config);
    testkit::RunOptions o{"<Space>", work, Environment()};
    o.binary = lonely;
    const testkit::Run run = RunKestrum(o);
    EXPECT_EQ(run.trace.back(), "END fatal 2");
    EXPECT_EQ(run.text(0, 0, 60), "REMOTEACCESS is currently using the USERBASE and as a safety");
    EXPECT_EQ(run.text(3, 0, 6), "     2");
    EXPECT_EQ(static_cast<unsigned char>(run.dumpRaw[1]), 143) << "blinking white";
    // Below them, what failed and where the name led on this host.
    EXPECT_EQ(run.row(4).substr(0, 45), "Opening KESTRUM.OVR: the file does not exist ") << run.dump;
    const std::string where = "(KESTRUM.OVR = " + work + "/KESTRUM.OVR)";
    EXPECT_EQ(run.row(5).substr(0, where.size()), where) << run.dump;
    EXPECT_EQ(run.exitStatus, 3) << "the fatal handler ended it";
}

TEST_F(StartUp, AShortConfigGivesEmptyTextsAndAZeroVersion) {
    // Cut inside the BBS name: its length byte is there, its text is not,
    // and the sysop's name lies wholly past the end.
    config.fileSize = 1260;
    config.bbsName = "Cut Short";
    const testkit::Run run = Start("");
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    EXPECT_EQ(run.text(4, 30, 20), "C" + std::string(19, ' '));
    EXPECT_EQ(run.text(3, 30, 10), std::string(10, ' '));

    std::filesystem::remove(drive + "/RA/CONFIG.RA");
    config.fileSize = 1;
    const testkit::Run tiny = Start("");
    EXPECT_EQ(tiny.text(5, 30, 5), "0.50 ") << "a missing major version byte reads as 0";
}

TEST_F(StartUp, LengthBytesOf255AreReadAndCutTo80Characters) {
    std::vector<std::uint8_t> name(1 + 120, 'S');
    name[0] = 255;
    config.rawPatches.push_back({1374, name});
    const testkit::Run run = Start("");
    EXPECT_EQ(run.trace.back(), "END keys-exhausted");
    // 80 characters from row 3, column 30 wrap to row 4 and stop at its
    // column 29; row 4 from column 30 is the BBS name.
    EXPECT_EQ(run.text(3, 30, 50), std::string(50, 'S'));
    EXPECT_EQ(run.text(4, 0, 30), std::string(30, 'S'));
    EXPECT_EQ(run.text(4, 30, 22), "The Kestrel's Nest BBS");
}

TEST_F(StartUp, AnEmptyUserBaseFieldGivesALoneBackslash) {
    config.messageBaseDir = "";
    const testkit::Run run = Start("<Space>");
    EXPECT_TRUE(run.traced("COPY \\USERS.BBS \\USERS.VEK failed"));
}

TEST_F(StartUp, AReadOnlyConfigIsRefusedWithFive) {
    // CONFIG.RA is opened for reading and writing. CI runs as root, where
    // file modes stop nothing, so this case runs the program as the
    // unprivileged user 65534 through setpriv.
    if (::geteuid() != 0 || !testkit::Exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
    WriteConfig(config);
    std::filesystem::permissions(root.path(), std::filesystem::perms::all);
    for (auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
        std::filesystem::permissions(entry.path(), entry.is_directory() ? std::filesystem::perms::all
                                                                       : std::filesystem::perms(0666));
    }
    std::filesystem::permissions(drive + "/RA/CONFIG.RA", std::filesystem::perms(0444));
    RunOptions o{"", work, Environment()};
    o.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    const testkit::Run run = RunKestrum(o);
    EXPECT_EQ(run.trace.back(), "END fatal 5") << run.stderrText;
}

}  // namespace
}  // namespace kestrum

namespace kestrum {
namespace {

TEST(CommandLineRun, ABadKeyTokenStopsBeforeTheProgramStarts) {
    testkit::TempDir work;
    testkit::RunOptions o{"<Down> <Dwn>", work.path(), {"RA=C:\\RA"}};
    const testkit::Run run = testkit::RunKestrum(o);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_NE(run.stderrText.find("<Dwn>"), std::string::npos) << run.stderrText;
    EXPECT_TRUE(run.trace.empty()) << "nothing ran";
}

// The environment listing on a full working folder: what failed is said, not
// that there is no installation.
TEST_F(StartUp, AFullWorkingFolderIsSaidAsSuch) {
    WriteConfig(config);
    RunOptions options({}, work, Environment());
    options.environment.push_back("PADDING=" + std::string(4000, 'x'));
    // Room for the dump of the fatal screen, not for the listing.
    options.wrapper = testkit::FileSizeLimitWrapper(3000);
    const testkit::Run run = RunKestrum(options);
    EXPECT_EQ(run.trace.back(), "END fatal 39");
    EXPECT_NE(run.dump.find("Writing KESTRUM.$$$: the disk is full"), std::string::npos) << run.dump;
    EXPECT_EQ(run.exitStatus, 3);
}

// A command finds the installation from a working folder where nothing can
// be written: it writes no listing there.
TEST_F(StartUp, ACommandWritesNoListingInTheWorkingFolder) {
    WriteConfig(config);
    RunOptions options({}, work, Environment());
    options.wrapper = testkit::FileSizeLimitWrapper(0);
    options.arguments = std::vector<std::string>{"users", "--fields", "name"};
    options.stdoutPath = "/dev/null";
    const testkit::Run run = RunKestrum(options);
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_FALSE(testkit::Exists(work + "/KESTRUM.$$$"));
}

}  // namespace
}  // namespace kestrum
