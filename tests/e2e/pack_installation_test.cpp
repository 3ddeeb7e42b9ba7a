// kestrum pack on a whole demo installation: deleted users spread through
// it, LASTREAD.BBS, USERSXI.BBS, two Squish areas beside USERS.BBS and two
// JAM areas in a folder of their own. What each kept user had before is
// found in the old files here, by this test's own reading of the layouts,
// and looked for under the user's new number; a fault before the renames
// leaves every file as it was; undo gives every byte back.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "massedit/fixture_records.h"
#include "tests/testkit/testkit.h"
#include "tools/demo/installation.h"
#include "userbase/user_record.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRecord = 1016;

// The files' little-endian words, as the layouts give them.
std::uint32_t Word(const std::string& bytes, std::size_t at) {
    return userbase::Le32(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at);
}

using Files = std::map<std::string, std::string>;  // host path: bytes

class PackInstallation : public ::testing::Test, protected testkit::Site {
protected:
    demo::InstallationPaths paths;
    std::vector<std::string> names;  // every file the pack moves
    Files old;

    void Write(std::size_t users) {
        demo::InstallationOptions options;
        options.userCount = users;
        options.deletedPercent = 15;
        options.messageAreas = true;
        options.usageCfgDir = work;
        paths = demo::WriteInstallation(drive, options);
        const demo::MessageAreaPaths& areas = *paths.messageAreas;
        names = {paths.usersBbs, paths.usersIdx, areas.lastRead, areas.extensions,
                 areas.squish[0], areas.squish[1], areas.jam[0], areas.jam[1]};
        old = Now();
    }
    void SetUp() override { Write(400); }
    Files Now() const {
        Files now;
        for (const std::string& n : names) now[n] = testkit::ReadBytes(n);
        return now;
    }
    void ExpectAsBefore() const {
        for (const std::string& n : names) EXPECT_TRUE(testkit::ReadBytes(n) == old.at(n)) << n << " changed";
    }
    testkit::Run Cli(std::vector<std::string> command, std::vector<std::string> wrapper = {},
                     std::vector<std::string> more = {}) const {
        command.insert(command.end(), {"--today", "12-22-2026"});
        testkit::RunOptions options({}, work, Environment());
        options.environment.insert(options.environment.end(), more.begin(), more.end());
        options.arguments = command;
        options.wrapper = std::move(wrapper);
        return testkit::RunKestrum(options);
    }
    std::vector<std::string> Pack() const { return {"pack", "--yes", "--areas", paths.messageAreas->jamDir.string()}; }
};

// The files after a pack, worked out from `before`: each kept user's
// record (its extension pointer aside), index entry, last-read words,
// extension record and area pointers under the new number.
void ExpectPackedFrom(const Files& before, const Files& after, const std::vector<std::string>& n) {
    const std::string& users = before.at(n[0]);
    const long count = static_cast<long>(users.size() / kRecord);
    std::vector<long> now(static_cast<std::size_t>(count), -1);
    long kept = 0;
    for (long i = 0; i < count; ++i) {
        if ((users[static_cast<std::size_t>(i) * kRecord + 434] & 1) == 0) now[static_cast<std::size_t>(i)] = kept++;
    }
    ASSERT_LT(kept, count) << "the fixture has deleted users";
    const std::string& packed = after.at(n[0]);
    ASSERT_EQ(packed.size(), static_cast<std::size_t>(kept) * kRecord);
    const auto entry = [](const std::string& file, long i, std::size_t width) {
        return file.substr(static_cast<std::size_t>(i) * width, width);
    };
    long withExtension = 0;
    for (long i = 0; i < count; ++i) {
        const long m = now[static_cast<std::size_t>(i)];
        if (m < 0) continue;
        SCOPED_TRACE("user " + std::to_string(i) + ", now " + std::to_string(m));
        std::string was = entry(users, i, kRecord);
        std::string is = entry(packed, m, kRecord);
        const std::uint32_t oldPointer = Word(was, 962);
        const std::uint32_t newPointer = Word(is, 962);
        was.replace(962, 4, 4, '\0');
        is.replace(962, 4, 4, '\0');
        EXPECT_TRUE(was == is) << "the record";
        EXPECT_EQ(oldPointer == 0, newPointer == 0);
        if (oldPointer != 0) {
            ++withExtension;
            EXPECT_TRUE(entry(before.at(n[3]), oldPointer, 200) == entry(after.at(n[3]), newPointer, 200))
                << "the extension record";
        }
        EXPECT_EQ(entry(before.at(n[1]), i, 8), entry(after.at(n[1]), m, 8)) << "the index entry";
        EXPECT_TRUE(entry(before.at(n[2]), i, 400) == entry(after.at(n[2]), m, 400)) << "the last-read words";
        for (const std::size_t sql : {4u, 5u}) {
            if (static_cast<std::size_t>(i) * 4 < before.at(n[sql]).size()) {
                EXPECT_EQ(entry(before.at(n[sql]), i, 4), entry(after.at(n[sql]), m, 4)) << n[sql];
            }
        }
    }
    EXPECT_EQ(after.at(n[3]).size(), static_cast<std::size_t>(1 + withExtension) * 200)
        << "the extension records of users who went are dropped, record 0 stays";
    for (const std::size_t sql : {4u, 5u}) {
        const long entries = static_cast<long>(before.at(n[sql]).size() / 4);
        long keptEntries = 0;
        for (long i = 0; i < entries; ++i) keptEntries += now[static_cast<std::size_t>(i)] >= 0 ? 1 : 0;
        EXPECT_EQ(after.at(n[sql]).size(), static_cast<std::size_t>(keptEntries) * 4) << n[sql];
    }
    for (const std::size_t jam : {6u, 7u}) {
        const std::string& was = before.at(n[jam]);
        std::string want;
        for (std::size_t at = 0; at + 16 <= was.size(); at += 16) {
            std::string r = was.substr(at, 16);
            const std::uint32_t id = Word(r, 4);
            if (id < static_cast<std::uint32_t>(count)) {
                if (now[id] < 0) continue;
                r.replace(4, 4, massedit::fixture::LittleEndian(static_cast<std::uint32_t>(now[id])));
            }
            want += r;
        }
        EXPECT_TRUE(after.at(n[jam]) == want) << n[jam];
    }
}

TEST_F(PackInstallation, MovesEveryFileInStepAndUndoGivesEveryByteBack) {
    const testkit::Run dry = Cli({"pack", "--dry-run", "--json", "--areas", paths.messageAreas->jamDir.string()});
    ASSERT_EQ(dry.exitStatus, 0) << dry.stderrText;
    EXPECT_NE(dry.stdoutText.find("\"new-record\": \"goes\""), std::string::npos) << dry.stdoutText.substr(0, 400);
    ExpectAsBefore();

    // The areas' folder as the sysop may type it, from the working folder;
    // the journal holds where it is, for an undo from anywhere.
    const std::string relative = fs::relative(paths.messageAreas->jamDir, work).string();
    const testkit::Run run = Cli({"pack", "--yes", "--areas", relative});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const Files packed = Now();
    ExpectPackedFrom(old, packed, names);
    EXPECT_NE(testkit::ReadBytes(journalPath).find("FILE " + paths.messageAreas->jam[0].string() + " SIZE"),
              std::string::npos);

    const testkit::Run again = Cli(Pack());
    EXPECT_EQ(again.exitStatus, 0) << again.stderrText;
    EXPECT_EQ(again.stdoutText, "No user is marked deleted; nothing written.\n");
    EXPECT_TRUE(Now() == packed) << "a base without deleted users is left alone";

    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_NE(undo.stdoutText.find(": 8 files put back.\n"), std::string::npos) << undo.stdoutText;
    ExpectAsBefore();
}

// The menus do not pack, but their Restore list offers a pack set: every
// file put back as the pack found it, and that restore undone in turn.
TEST_F(PackInstallation, TheRestoreListPutsAPackSetBackWhole) {
    ASSERT_EQ(Cli(Pack()).exitStatus, 0);
    ASSERT_EQ(Cli({"set", "credits=7", "--where", "all", "--yes"}).exitStatus, 0);
    const Files since = Now();
    const std::string restore = "<Space> <Right> <Down> <Down> <Down> <Enter> ";
    const testkit::Run listed = Start(restore + "<End>");
    EXPECT_NE(listed.dump.find("The pack set of 2026-12-22"), std::string::npos) << listed.dump;
    const testkit::Run run = Start(restore + "<End> <Enter> y");
    EXPECT_NE(run.dump.find("put back from the pack set of 2026-12-22"), std::string::npos) << run.dump;
    ExpectAsBefore();

    const testkit::Run undo = Cli({"undo", "--yes"});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    EXPECT_TRUE(Now() == since) << "the files as the restore found them";
}

// A copy in the set that is no longer a file (a pipe, a link put in its
// place) is refused before anything is put back: it would read as nothing.
TEST_F(PackInstallation, ASetWhoseCopyIsNoLongerAFileIsNotPutBack) {
    ASSERT_EQ(Cli(Pack()).exitStatus, 0);
    const Files packed = Now();
    std::string set;
    for (const auto& e : fs::directory_iterator(datedDir)) {
        if (e.path().filename().string().rfind("PACK-", 0) == 0) set = e.path().string();
    }
    ASSERT_FALSE(set.empty());
    const std::string restore = "<Space> <Right> <Down> <Down> <Down> <Enter> <End> <Enter> y";
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link");
        const std::string copy = set + "/2-LASTREAD.BBS";
        const std::string aside = set + "/aside";
        fs::rename(copy, aside);
        if (fifo) {
            ASSERT_EQ(::mkfifo(copy.c_str(), 0600), 0);
        } else {
            fs::create_symlink(aside, copy);
        }
        const testkit::Run run = Start(restore);
        EXPECT_NE(run.dump.find("RESTORE FAILED"), std::string::npos) << run.dump;
        EXPECT_TRUE(Now() == packed) << "every file as it was";
        fs::remove(copy);
        fs::rename(aside, copy);
    }
}

// Pack sets are kept as the dated copies are: the newest few.
TEST_F(PackInstallation, OnlyTheNewestPackSetsAreKept) {
    const auto sets = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(datedDir)) {
            if (e.path().filename().string().rfind("PACK-", 0) == 0) names.push_back(e.path().filename().string());
        }
        return names;
    };
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(Cli(Pack(), {}, {"KESTRUM_KEEP_BACKUPS=2"}).exitStatus, 0);
        ASSERT_EQ(Cli({"undo", "--yes"}, {}, {"KESTRUM_KEEP_BACKUPS=2"}).exitStatus, 0);
        EXPECT_EQ(sets().size(), std::min(round + 1, 2)) << round;
    }
    ExpectAsBefore();
}

// Where the dated backups are on another file system, the old files cannot
// be given a second name there: their bytes are copied as they are read.
TEST_F(PackInstallation, KeepsCopiesWhenTheBackupsAreOnAnotherFileSystem) {
    struct stat here {}, shm {};
    if (::stat(drive.c_str(), &here) != 0 || ::stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev) {
        GTEST_SKIP() << "needs /dev/shm on a file system of its own";
    }
    char name[] = "/dev/shm/kestrum-pack-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    const std::string state = name;
    struct Gone {
        std::string path;
        ~Gone() { fs::remove_all(path); }
    } gone{state};
    const testkit::Run run = Cli(Pack(), {}, {"KESTRUM_STATE_DIR=" + state});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    ExpectPackedFrom(old, Now(), names);
    std::size_t kept = 0;
    for (const auto& set : fs::directory_iterator(state + "/BACKUPS")) {
        for (const auto& copy : fs::directory_iterator(set.path())) {
            const std::string name = copy.path().filename().string();
            if (name == "PACKSET.LST") continue;
            const std::size_t n = std::stoul(name.substr(0, name.find('-')));
            ASSERT_LT(n, names.size());
            EXPECT_TRUE(testkit::ReadBytes(copy.path()) == old.at(names[n])) << name;
            ++kept;
        }
    }
    EXPECT_EQ(kept, names.size());
    const testkit::Run undo = Cli({"undo", "--yes"}, {}, {"KESTRUM_STATE_DIR=" + state});
    EXPECT_EQ(undo.exitStatus, 0) << undo.stderrText;
    ExpectAsBefore();
}

// Whatever stops a pack before its renames, every file is as it was, and
// the next pack goes ahead.
TEST_F(PackInstallation, AFaultBeforeTheRenamesLeavesEveryFileAsItWas) {
    const bool asRoot = ::geteuid() == 0;
    struct Case {
        const char* what;
        int signal;  // 0: no signal; the run fails by itself
    };
    const Case cases[] = {{"a full disk", 0}, {"a read-only folder", 0}, {"TERM", SIGTERM}, {"KILL", SIGKILL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(drive);
        fs::remove(journalPath);
        // A signal must find the pack at work: a base large enough that
        // its new USERS.BBS takes a while to write.
        Write(c.signal != 0 ? 30000 : 400);
        const std::string jam = paths.messageAreas->jamDir.string();
        testkit::Run run;
        if (std::string(c.what) == "a full disk") {
            run = Cli(Pack(), testkit::FileSizeLimitWrapper(200 * 1016));
            EXPECT_NE(run.stderrText.find("every file is as it was"), std::string::npos) << run.stderrText;
        } else if (std::string(c.what) == "a read-only folder") {
            std::vector<std::string> wrapper;
            if (asRoot) {
                // Root writes into any folder: the run is user 65534's, who
                // owns the installation.
                if (!testkit::Exists("/usr/bin/setpriv")) continue;
                wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
                fs::permissions(root.path(), fs::perms::all);
                for (const auto& e : fs::recursive_directory_iterator(root.path())) {
                    ::lchown(e.path().c_str(), 65534, 65534);
                }
            }
            fs::permissions(jam, fs::perms(0555));
            run = Cli(Pack(), wrapper);
            fs::permissions(jam, fs::perms::all);
            EXPECT_NE(run.stderrText.find("every file is as it was"), std::string::npos) << run.stderrText;
        } else {
            testkit::RunOptions options({}, work, Environment());
            std::vector<std::string> arguments = Pack();
            arguments.insert(arguments.end(), {"--today", "12-22-2026"});
            options.arguments = arguments;
            testkit::StartedRun started(options);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!testkit::Exists(paths.usersBbs.string() + ".NEW") && std::chrono::steady_clock::now() < deadline &&
                   ::kill(started.pid(), 0) == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            ::kill(started.pid(), c.signal);
            run = started.wait();
        }
        EXPECT_NE(run.exitStatus, 0) << "a pack stopped is not reported as done";
        ExpectAsBefore();
        if (c.signal != SIGKILL) {
            for (const std::string& n : names) EXPECT_FALSE(testkit::Exists(n + ".NEW")) << n;
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(datedDir, ec)) {
                EXPECT_NE(e.path().filename().string().rfind("PACK-", 0), 0u) << "a set begun is taken away";
            }
        }

        const testkit::Run next = Cli(Pack());
        ASSERT_EQ(next.exitStatus, 0) << next.stderrText;
        ExpectPackedFrom(old, Now(), names);
    }
}

}  // namespace
}  // namespace kestrum
