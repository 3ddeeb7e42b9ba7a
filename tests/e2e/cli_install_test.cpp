// The install: CMake's install of this build tree into a prefix of the
// test's own, then the installed program run from a folder that holds no
// screen library, as a sysop runs it after `make install`.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/testkit.h"
#include "tools/demo/installation.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

// Installs the built tree through CMake into a temporary prefix and then checks the installed
// files and the installed program. SetUp runs anew for each test: it installs, writes a demo
// installation of 60 users as drive C and a settings file into a separate work folder.
// RunInstalled then starts the program from the prefix with that folder as its current one, so
// what it loads must come from the installed tree.
class Installed : public ::testing::Test {
protected:
    testkit::TempDir prefix;
    testkit::TempDir site;
    // Built from site, so site has to stay declared above drive and work: members are initialised
    // in declaration order.
    std::string drive = site / "c";
    std::string work = site / "elsewhere";

    void SetUp() override {
        testkit::RunOptions install;
        // The helper that starts the program starts CMake here, because the binary is replaced in
        // its options.
        install.binary = KESTRUM_CMAKE_COMMAND;
        install.arguments = {"--install", KESTRUM_BUILD_DIR, "--prefix", prefix.path()};
        const testkit::Run run = testkit::RunKestrum(install);
        // A fatal failure in SetUp keeps the test body from running, so a failed install is
        // reported here with its output.
        ASSERT_EQ(run.exitStatus, 0) << run.stdoutText << run.stderrText;
        demo::InstallationOptions options;
        options.userCount = 60;
        demo::WriteInstallation(drive, options);
        testkit::WriteBytes(work + "/USAGE.CFG", "C:\\RA\\NODE1\r\n");
    }
    testkit::Run RunInstalled(std::vector<std::string> arguments) const {
        testkit::RunOptions options({}, work, {"RA=C:\\RA", "KESTRUM_DRIVE_C=" + drive});
        // The program comes from the prefix, not from the build tree; otherwise the tests would
        // pass without a working install.
        options.binary = prefix / "bin/kestrum";
        options.arguments = std::move(arguments);
        return testkit::RunKestrum(options);
    }
};

TEST_F(Installed, PutsTheProgramsTheScreenLibraryAndTheManualPageInPlace) {
    for (const char* file : {"bin/kestrum", "bin/orlik", "share/kestrum/KESTRUM.OVR", "share/man/man1/kestrum.1.gz"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / file)) << file;
    }
    // Only the sizes are compared, which catches a truncated or different library but not changed
    // bytes of equal length.
    EXPECT_EQ(fs::file_size(prefix / "share/kestrum/KESTRUM.OVR"), fs::file_size(testkit::KestrumOvr()));
    EXPECT_FALSE(fs::exists(prefix / "bin/KESTRUM.OVR")) << "no data file among the programs";
    // Python unpacks the compressed page and prints True only if both section headings and all the
    // subcommand names occur in it.
    const testkit::Run page = testkit::RunPython(
        "import gzip, sys\n"
        "page = gzip.open(sys.argv[1]).read().decode()\n"
        "print(all(w in page for w in ['.SH SUBCOMMANDS', '.SH HEADLESS MODE', 'check', 'users', 'set', 'switch',\n"
        "                              'flag', 'flags', 'backup', 'restore', 'undo', 'log']))\n",
        {prefix / "share/man/man1/kestrum.1.gz"});
    EXPECT_EQ(page.stdoutText, "True\n") << page.stderrText;
}

TEST_F(Installed, RunsFromAFolderWithoutAScreenLibrary) {
    // A library lying in the work folder could hide a failed lookup in the prefix, so its absence
    // is a precondition.
    ASSERT_FALSE(fs::exists(work + "/KESTRUM.OVR"));
    // The title screen, drawn from the installed library.
    testkit::WriteBytes(site / "keys.txt", "");
    const testkit::Run title =
        RunInstalled({"--headless", "--keys", site / "keys.txt", "--dump", site / "dump.txt", "--trace", site / "trace.txt"});
    EXPECT_EQ(title.exitStatus, 0) << title.stderrText;
    const std::string trace = testkit::ReadBytes(site / "trace.txt");
    // The trace tells that the run ended because its keys ran out, and not at some earlier error.
    EXPECT_NE(trace.find("END keys-exhausted"), std::string::npos) << trace;
    EXPECT_NE(testkit::ReadBytes(site / "dump.txt").find("KESTRUM"), std::string::npos);

    // A check, whose pass draws its screen from the library too.
    const testkit::Run check = RunInstalled({"check", "names", "--today", "12-22-2026"});
    EXPECT_EQ(check.exitStatus, 0) << check.stderrText;
    EXPECT_TRUE(fs::exists(work + "/NAME.DUP"));
    const testkit::Run users = RunInstalled({"users", "--where", "security>=0", "--fields", "name"});
    EXPECT_EQ(users.exitStatus, 0) << users.stderrText;
    // One header line and 60 users, since security>=0 leaves none of them out: 61 line ends.
    EXPECT_EQ(std::count(users.stdoutText.begin(), users.stdoutText.end(), '\n'), 61);
}

}  // namespace
}  // namespace kestrum
