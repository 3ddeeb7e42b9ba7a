// The program's answer to a command line it cannot follow: what is wrong,
// then the usage, on standard error, exit status 2, and nothing run; and a
// subcommand's answer to a file of the installation it cannot use.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/testkit/testkit.h"
#include "tools/demo/installation.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

// Runs the built program with input it must refuse and compares its exit status and output with
// fixed text. Bad command lines are run in an empty temporary folder and must give status 2, while
// file faults are run against a demo installation and must give status 3. The fixture writes that
// installation before each of its tests. The test of installation faults sets a copy aside and
// restores the drive from it before every run, so one fault never carries over into the next. The
// last test leaves the installation whole and spoils only the path given to --output.
TEST(CommandLine, ABadOneSaysWhatIsWrongThenTheUsageAndExitsTwo) {
    // The two date cases fail differently: 2026-12-22 has its parts in the wrong order, while
    // 12-32-2026 has the right shape but no month has a day 32.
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
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means that the text begins with the message and the usage heading; anything ahead of
        // them gives npos.
        EXPECT_EQ(run.stderrText.rfind("kestrum: " + what + "\nusage: kestrum\n", 0), 0u) << run.stderrText;
        EXPECT_NE(run.stderrText.find("  --today DATE      fix today's date (MM-DD-YYYY)\n"), std::string::npos)
            << "the whole usage follows";
        EXPECT_TRUE(run.trace.empty());
    }
}

// A subcommand that cannot use a file of the installation names it as the
// program does (its DOS name), where that name led on this host, and why in
// words, on one line, with status 3 and nothing on standard output.
class UnusableFile : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        demo::InstallationOptions options;
        options.userCount = 30;
        demo::WriteInstallation(drive, options);
    }
    // Opens the fixture's folders and files to user 65534, whom `wrapper`
    // runs the program as; false when this host cannot.
    bool AsUnprivileged(std::vector<std::string>& wrapper) const {
        if (::geteuid() != 0) return true;  // the file modes stop this user already
        // Only root gets this far, and root reads a file whatever its mode, so the unreadable case
        // needs a switch to another user.
        if (!testkit::Exists("/usr/bin/setpriv")) return false;
        wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        // The iterator below yields what is under the root folder but not the folder itself, which
        // user 65534 must also be able to pass through.
        fs::permissions(root.path(), fs::perms::all);
        for (const auto& entry : fs::recursive_directory_iterator(root.path())) {
            fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : fs::perms(0666));
        }
        return true;
    }
};

TEST_F(UnusableFile, EverySubcommandNamesTheFileWhereItIsAndWhy) {
    const std::string users = "C:\\RA\\MSGBASE\\USERS.BBS";
    const std::string config = drive + "/RA/CONFIG.RA";
    // `make` works on the freshly restored drive just before the run, and `message` is the whole
    // of standard error without the "kestrum: " prefix and the newline.
    struct Fault {
        const char* name;
        std::function<void()> make;
        std::vector<std::string> before;  // options ahead of the subcommand
        std::string message;
        bool unprivileged = false;
    };
    // No "(= path)" part follows here, since an unmapped drive leads to no path on the host.
    const std::string noDriveD =
        "drive D: has no folder on this host (set KESTRUM_DRIVE_D to the folder that holds drive D:)";
    const Fault faults[] = {
        {"no USERS.BBS", [&] { fs::remove(usersPath); }, {},
         "Opening " + users + ": the file does not exist (= " + usersPath + ")"},
        {"a folder at USERS.BBS", [&] {
             fs::remove(usersPath);
             fs::create_directory(usersPath);
         }, {},
         "Opening " + users + ": it is a folder, not a file (= " + usersPath + ")"},
        {"USERS.BBS unreadable", [&] { fs::permissions(usersPath, fs::perms::none); }, {},
         "Opening " + users + ": access is denied (= " + usersPath + ")", true},
        {"the user base on an unmapped drive",
         [&] {
             demo::ConfigFixture d;
             d.messageBaseDir = "D:\\MSGBASE\\";
             WriteConfig(d);
         },
         {}, "Opening D:\\MSGBASE\\USERS.BBS: " + noDriveD},
        {"RA on an unmapped drive", [] {}, {"--ra", "D:\\RA"}, "Opening D:\\RA\\CONFIG.RA: " + noDriveD},
        {"no CONFIG.RA", [&] { fs::remove(config); }, {},
         "Opening C:\\RA\\CONFIG.RA: the file does not exist (= " + config + ")"},
        {"a folder at CONFIG.RA", [&] {
             fs::remove(config);
             fs::create_directory(config);
         }, {},
         "Opening C:\\RA\\CONFIG.RA: it is a folder (= " + config + ")"},
    };
    // Each command needs both CONFIG.RA and the user base, so each must report a fault in the same
    // words: 7 faults by 6 commands make 42 runs.
    const std::vector<std::string> commands[] = {
        {"check", "password"},
        {"check", "names", "--no-report"},
        {"users"},
        {"set", "credits=5", "--where", "all", "--dry-run"},
        {"switch", "hidden", "on", "--where", "security<10", "--yes"},
        {"flags", "off", "--dry-run"},
    };
    std::string skipped;
    const std::string fixture = root / "fixture";
    fs::copy(drive, fixture, fs::copy_options::recursive);
    for (const Fault& fault : faults) {
        for (const auto& command : commands) {
            // The remainder keeps the index in range: "users" alone gives 1 % 1 = 0 and repeats
            // its own name, while longer commands give 1.
            SCOPED_TRACE(std::string(fault.name) + ": " + command.front() + " " + command[1 % command.size()]);
            // Clearing the drive first matters because fs::copy without an overwrite option fails
            // on files that already exist, and a fault may have left a folder where a file
            // belongs.
            fs::remove_all(drive);
            fs::copy(fixture, drive, fs::copy_options::recursive);
            testkit::RunOptions options({}, work, Environment());
            // This has to come before the fault is made, as it resets the mode of every file and
            // would make USERS.BBS readable again.
            if (fault.unprivileged && !AsUnprivileged(options.wrapper)) {
                skipped = fault.name;
                continue;
            }
            fault.make();
            options.arguments = fault.before;
            options.arguments->insert(options.arguments->end(), command.begin(), command.end());
            const testkit::Run run = testkit::RunKestrum(options);
            EXPECT_EQ(run.exitStatus, 3);
            EXPECT_EQ(run.stderrText, "kestrum: " + fault.message + "\n");
            EXPECT_EQ(run.stdoutText, "");
        }
    }
    // GTEST_SKIP leaves the test at once, so it waits until the other faults have been checked.
    if (!skipped.empty()) GTEST_SKIP() << skipped << ": needs setpriv as root";
}

TEST_F(UnusableFile, AnOutputFileThatCannotBeWrittenIsNamedWhereItIsAndWhy) {
    const std::string folder = root / "listings";
    fs::create_directory(folder);
    const std::pair<std::string, std::string> outputs[] = {
        {root / "no-such-folder/users.csv", "a folder on its path does not exist"},
        {folder, "it is a folder"},
    };
    for (const auto& [output, why] : outputs) {
        for (const std::vector<std::string>& command :
             {std::vector<std::string>{"users", "--csv"}, std::vector<std::string>{"check", "password", "--no-report"}}) {
            SCOPED_TRACE(command.front() + " --output " + output);
            std::vector<std::string> arguments = command;
            arguments.insert(arguments.end(), {"--output", output, "--quiet"});
            const testkit::Run run = Command(arguments);
            EXPECT_EQ(run.exitStatus, 3);
            // The path appears twice because --output is given a host path, so the name and the
            // place it led to are the same.
            EXPECT_EQ(run.stderrText, "kestrum: Writing " + output + ": " + why + " (= " + output + ")\n");
        }
    }
}

}  // namespace
}  // namespace kestrum
