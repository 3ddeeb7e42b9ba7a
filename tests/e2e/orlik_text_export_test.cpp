// The companion's four text exports through the built programs: the exact
// bytes of TYPEA.TXT .. TYPED.TXT, the screen at the end, kestrum's extras
// items finding the built orlik beside it, and the user files and output
// places it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/testkit/testkit.h"
#include "tools/demo/user_fixture.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

// Runs the built orlik over a base of four users and compares what it leaves behind: the text file
// byte for byte, the final screen cell by cell, the exit status and the words on stderr. SetUp
// writes the configuration and the user base. Export starts orlik in the work folder with a
// keyword and a DOS path, and Written reads the result back from that same folder. The Run it
// returns holds the last screen, so a run given no keys stops at the wait and can be inspected
// there. Tests that damage the user file inside a loop must restore it before the next case.
class OrlikTextExport : public ::testing::Test, protected testkit::Site {
protected:
    void SetUp() override {
        WriteConfig();
        WriteUsers(UserBytes(Users()));
    }
    // Two users belong in an export and two do not: one is deleted, one has no name. Ann lacks
    // only address2, while the fourth user lacks a street address, data phone and subscription
    // date, so blank fields are covered too. The \x81 and \x94 bytes are code page 437 letters and
    // must reach the file unconverted.
    static std::vector<demo::UserFixture> Users() {
        demo::UserFixture ann;
        ann.name = "Ann Able";
        ann.location = "Cairns, QLD";
        ann.address1 = "1 Esplanade";
        ann.address3 = "Box 9";
        ann.dataPhone = "07-4051-0001";
        ann.voicePhone = "07-4051-0002";
        ann.subscriptionDate = "03-15-95";
        ann.firstDate = "01-02-94";
        demo::UserFixture gone;
        gone.name = "Gone Away";
        gone.attributes1 = demo::Attr1::deleted;
        demo::UserFixture nameless;
        nameless.location = "Nowhere";
        demo::UserFixture jurgen;
        jurgen.name = "J\x81rgen M\x94ller";
        jurgen.location = "K\x94ln";
        jurgen.voicePhone = "0221 555";
        jurgen.firstDate = "12-22-26";
        return {ann, gone, nameless, jurgen};
    }
    // The default path is the DOS name of the file SetUp wrote. With keys empty, orlik stops at
    // its closing screen or notice; a key such as <Enter> lets it finish.
    testkit::Run Export(const std::string& keyword, const std::string& keys = "",
                        const std::string& users = "C:\\RA\\MSGBASE\\USERS.BBS",
                        std::vector<std::string> wrapper = {}) const {
        testkit::RunOptions options(keys, work, Environment());
        // The wrapper is the command orlik is run under, used below to cap file sizes or to change
        // the user.
        options.wrapper = std::move(wrapper);
        return testkit::RunOrlik(options, {keyword, users});
    }
    std::string Written(const std::string& name) const { return testkit::ReadBytes(work + "/" + name); }
};

// Names are padded to 36 characters and data phones to 16; the voice phone ends the line unpadded.
// The fourth user's name has 13 characters and no data phone follows, so 36 - 13 + 16 = 39 spaces
// stand before the voice number.
const std::string kTypeA =
    "Names and telephone numbers of the users in C:\\RA\\MSGBASE\\USERS.BBS, 12-22-2026\r\n"
    "\r\n"
    "Ann Able                            07-4051-0001    07-4051-0002\r\n"
    "J\x81rgen M\x94ller" + std::string(36 - 13 + 16, ' ') + "0221 555\r\n";

TEST_F(OrlikTextExport, EachKeywordWritesItsFileExactly) {
    struct Case {
        std::string keyword;
        std::string file;
        std::string bytes;
    };
    // The lower-case tyb shows that a keyword's case does not matter. In TYPEC.TXT an empty
    // address line is dropped, yet the labels stay when their values are empty: "Data: " followed
    // by "  Voice: " leaves three spaces. TYPED.TXT has no heading line at all.
    const Case cases[] = {
        {"TYA", "TYPEA.TXT", kTypeA},
        {"tyb", "TYPEB.TXT",
         "Locations, names and voice telephone numbers of the users in C:\\RA\\MSGBASE\\USERS.BBS, 12-22-2026\r\n"
         "\r\n"
         "Cairns, QLD               Ann Able                            07-4051-0002\r\n"
         "K\x94ln" + std::string(26 - 4, ' ') + "J\x81rgen M\x94ller" + std::string(36 - 13, ' ') + "0221 555\r\n"},
        {"TYC", "TYPEC.TXT",
         "Addresses of the users in C:\\RA\\MSGBASE\\USERS.BBS, 12-22-2026\r\n"
         "\r\n"
         "Ann Able\r\n1 Esplanade\r\nBox 9\r\nCairns, QLD\r\nData: 07-4051-0001  Voice: 07-4051-0002\r\n"
         "Subscribed: 03-15-95  First call: 01-02-94\r\n\r\n"
         "J\x81rgen M\x94ller\r\nK\x94ln\r\nData:   Voice: 0221 555\r\nSubscribed:   First call: 12-22-26\r\n\r\n"},
        {"TYD", "TYPED.TXT",
         "Ann Able\r\n1 Esplanade\r\nBox 9\r\nCairns, QLD\r\n\r\n"
         "J\x81rgen M\x94ller\r\nK\x94ln\r\n\r\n"},
    };
    const std::string before = ReadUsers();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        // Enter answers the closing screen; without it the trace would end in keys-exhausted
        // instead of done.
        const testkit::Run run = Export(c.keyword, "<Enter>");
        EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
        EXPECT_EQ(run.trace.back(), "END done");
        EXPECT_EQ(Written(c.file), c.bytes);
        EXPECT_EQ(ReadUsers(), before) << "the user base is only read";
    }
}

TEST_F(OrlikTextExport, TheScreenShowsTheCountAtTheEnd) {
    const testkit::Run run = Export("TYA");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.trace.back(), "END keys-exhausted") << "it waits for a key";
    EXPECT_EQ(run.text(0, 68, 10), "╡ TYPE A ╞");
    EXPECT_EQ(run.text(5, 11, 34), "From       C:\\RA\\MSGBASE\\USERS.BBS");
    EXPECT_EQ(run.text(6, 22, 9), "TYPEA.TXT");
    // cells gives the raw screen bytes, here full blocks, while text gives the glyphs as UTF-8.
    // Widths count screen columns, so the ten columns of the title take more than ten bytes.
    EXPECT_EQ(run.cells(14, 17, 46), std::string(46, '\xDB')) << "the bar is full";
    EXPECT_EQ(run.attr(14, 17), 14);
    EXPECT_EQ(run.text(17, 17, 18), "Users written    2");
    // The two left out are the deleted user and the nameless one.
    EXPECT_EQ(run.text(18, 17, 44), "Left out         2 deleted or without a name");
    EXPECT_EQ(run.text(20, 17, 29), "2 users written to TYPEA.TXT.");
    EXPECT_EQ(run.attr(20, 17), 10);
}

TEST_F(OrlikTextExport, AnOlderFileIsReplacedWhateverItsCase) {
    // The old file is far longer than the new export, so bytes left over from it would show in the
    // comparison.
    testkit::WriteBytes(work + "/typea.txt", std::string(5000, 'x'));
    const testkit::Run run = Export("TYA", "<Enter>");
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(Written("typea.txt"), kTypeA);
    EXPECT_FALSE(testkit::Exists(work + "/TYPEA.TXT")) << "the DOS name found the file there";
}

TEST_F(OrlikTextExport, KestrumsExtrasItemsFindTheBuiltCompanionBesideIt) {
    // PATH holds no orlik: the one found is the built one beside kestrum.
    const std::pair<std::string, std::string> items[] = {
        {"<Down>", "TYA"}, {"<Down> <Down>", "TYB"}, {"<Down> <Down> <Down>", "TYC"}, {"<Up> <Up>", "TYD"}};
    // The key strings differ only in how they reach the item; each run must leave its own file in
    // the work folder.
    for (const auto& [keys, keyword] : items) {
        SCOPED_TRACE(keyword);
        // Dropping the first two letters leaves the type's letter: TYA gives TYPEA.TXT.
        const std::string file = "TYPE" + keyword.substr(2) + ".TXT";
        const testkit::Run run = Start("<Space> <Left> <Left> " + keys + " <Enter>");
        EXPECT_TRUE(run.traced("RUN ORLIK.EXE " + keyword + " C:\\RA\\MSGBASE\\USERS.BBS"));
        EXPECT_TRUE(run.traced("RAN 0"));
        EXPECT_EQ(run.trace.back(), "END keys-exhausted");
        EXPECT_NE(Written(file).find("Ann Able"), std::string::npos);
    }
    // The full comparison includes the dated heading, so it also checks the day orlik was given.
    EXPECT_EQ(Written("TYPEA.TXT"), kTypeA);
}

TEST_F(OrlikTextExport, WithoutATerminalItStillWritesTheFileDatedAsItsStarterSays) {
    // A headless kestrum hands its fixed day to the companion this way.
    std::vector<std::string> environment = Environment();
    environment.push_back("KESTRUM_TODAY=12-22-2026");
    testkit::RunOptions options("", work, environment);
    // RunKestrum starts whatever binary names, here orlik itself with no keys to play. No key is
    // waited for, and success prints nothing on stderr.
    options.binary = testkit::OrlikBinary();
    options.arguments = std::vector<std::string>{"TYA", "C:\\RA\\MSGBASE\\USERS.BBS"};
    const testkit::Run run = testkit::RunKestrum(options);
    EXPECT_EQ(run.exitStatus, 0) << run.stderrText;
    EXPECT_EQ(run.stderrText, "");
    EXPECT_EQ(Written("TYPEA.TXT"), kTypeA);
}

TEST_F(OrlikTextExport, ADayInTheEnvironmentThatIsNoDateIsRefused) {
    // The first has the right form but names no real day, the second has a two-digit year, the
    // third is a word. Taking each as std::string lets it be joined to the literals below.
    for (const std::string day : {"02-30-2026", "12-22-26", "tomorrow"}) {
        SCOPED_TRACE(day);
        std::vector<std::string> environment = Environment();
        environment.push_back("KESTRUM_TODAY=" + day);
        testkit::RunOptions options("", work, environment);
        options.binary = testkit::OrlikBinary();
        options.arguments = std::vector<std::string>{"TYA", "C:\\RA\\MSGBASE\\USERS.BBS"};
        const testkit::Run run = testkit::RunKestrum(options);
        // Status 2 marks a bad setting; a file that cannot be read or written gives 1.
        EXPECT_EQ(run.exitStatus, 2);
        EXPECT_EQ(run.stderrText, "orlik: KESTRUM_TODAY is \"" + day + "\", not a date MM-DD-YYYY\n");
        EXPECT_FALSE(testkit::Exists(work + "/TYPEA.TXT"));
    }
}

TEST_F(OrlikTextExport, AUserFileItCannotReadIsNamedAndNothingIsWritten) {
    const std::string old = "an older export\r\n";
    struct Case {
        std::string name;
        std::function<void()> make;
        std::string users;
        std::string said;
    };
    // The sizes fall on either side of one record: 1026 bytes is one record of 1016 and 10 over,
    // 100 is less than one. The lambdas only act when the loop calls make, so each fault is in
    // place for its own case alone.
    const Case cases[] = {
        {"missing", [&] { fs::remove(usersPath); }, "C:\\RA\\MSGBASE\\USERS.BBS",
         "Opening C:\\RA\\MSGBASE\\USERS.BBS: the file does not exist"},
        {"not whole records", [&] { testkit::WriteBytes(usersPath, std::string(1016 + 10, '\0')); },
         "C:\\RA\\MSGBASE\\USERS.BBS",
         "C:\\RA\\MSGBASE\\USERS.BBS holds 1026 bytes: not a whole number of 1016-byte user records"},
        {"short", [&] { testkit::WriteBytes(usersPath, std::string(100, '\0')); }, "C:\\RA\\MSGBASE\\USERS.BBS",
         "C:\\RA\\MSGBASE\\USERS.BBS holds 100 bytes: not a whole number of 1016-byte user records"},
        {"a folder", [&] { fs::remove(usersPath); fs::create_directories(usersPath); }, "C:\\RA\\MSGBASE\\USERS.BBS",
         "Opening C:\\RA\\MSGBASE\\USERS.BBS: it is a folder, not a file"},
        {"unmapped drive", [] {}, "E:\\USERS.BBS",
         "Opening E:\\USERS.BBS: drive E has no folder on this host (set KESTRUM_DRIVE_E)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        testkit::WriteBytes(work + "/TYPEB.TXT", old);
        // No key is given, so the notice is still on the screen to be read; the second run below
        // dismisses it and shows how the program then ends.
        const testkit::Run waiting = Export("TYB", "", c.users);
        EXPECT_EQ(waiting.exitStatus, 1);
        EXPECT_EQ(testkit::NoticeText(waiting), c.said + " Press A Key!") << waiting.dump;
        EXPECT_EQ(waiting.stderrText, "orlik: " + c.said + "\n");
        EXPECT_EQ(Written("TYPEB.TXT"), old) << "the older export is left as it was";
        const testkit::Run run = Export("TYB", "<Esc>", c.users);
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.trace.back(), "END could-not");
        // One case leaves a folder at this path, so remove_all clears it before SetUp writes a
        // good file there again.
        fs::remove_all(usersPath);
        SetUp();
    }
}

TEST_F(OrlikTextExport, AnOutputItCannotWriteIsNamed) {
    fs::create_directories(work + "/TYPEC.TXT");
    const testkit::Run folder = Export("TYC");
    EXPECT_EQ(folder.exitStatus, 1);
    EXPECT_EQ(testkit::NoticeText(folder), "Creating TYPEC.TXT: it is a folder, not a file Press A Key!");

    // A disk that fills up: no file may grow past 8000 bytes, which the
    // dumps fit in and 400 users' lines do not.
    WriteUsers(UserBytes(std::vector<demo::UserFixture>(400, Users().front())));
    // Ann's line is 36 + 16 + 12 characters and a line end, 66 bytes, so 400 of them need some
    // 26,400. The base itself is larger still, but the test writes it outside the limit.
    const testkit::Run full = Export("TYA", "", "C:\\RA\\MSGBASE\\USERS.BBS", testkit::FileSizeLimitWrapper(8000));
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_EQ(testkit::NoticeText(full), "Writing TYPEA.TXT: the disk is full Press A Key!") << full.dump;
}

TEST_F(OrlikTextExport, AReadOnlyOutputIsRefusedAndLeftAsItWas) {
    // Root writes whatever a file's mode says: the run is the unprivileged
    // user 65534's, the folders opened up for it.
    if (::geteuid() != 0 || !testkit::Exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
    // With every folder open to all, only the output file's own mode 0444 can cause the refusal.
    for (const std::string& d : {root.path(), drive, drive + "/RA", userDir, work}) ::chmod(d.c_str(), 0777);
    ::chmod(usersPath.c_str(), 0644);
    testkit::WriteBytes(work + "/TYPED.TXT", "kept\r\n");
    ::chmod((work + "/TYPED.TXT").c_str(), 0444);
    const testkit::Run run = Export("TYD", "", "C:\\RA\\MSGBASE\\USERS.BBS",
                                    {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    EXPECT_EQ(run.exitStatus, 1) << run.stderrText;
    EXPECT_EQ(testkit::NoticeText(run), "Creating TYPED.TXT: access is denied Press A Key!");
    EXPECT_EQ(Written("TYPED.TXT"), "kept\r\n");
}

}  // namespace
}  // namespace kestrum
