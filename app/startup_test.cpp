/*
 * Exercises start-up piece by piece, then as a whole: path joining, version text, the search for
 * the RA directory and the reading of CONFIG.RA. The piece tests prepare by hand what an earlier
 * step would have left, so the ReadConfig tests set configPath themselves. Tests of the
 * environment listing first make a temporary directory the current one, because KESTRUM.$$$ is
 * written there. One test runs StartUp over a complete site and checks the screen, the paths and
 * the copied user file.
 */
#include "app/startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/testkit/testkit.h"
#include "tools/demo/config_fixture.h"

namespace kestrum::app {
namespace {

TEST(StartUpPieces, PathsGetOneBackslashBetweenDirectoryAndFile) {
    for (const char* dir : {"C:\\RA", "C:\\RA\\"}) {
        lib::RaPaths ra;
        ra.raDirectory = dir;
        DerivePaths(ra);
        EXPECT_EQ(ra.sysinfoPath, "C:\\RA\\SYSINFO.BBS") << dir;
        EXPECT_EQ(ra.lastcallPath, "C:\\RA\\LASTCALL.BBS") << dir;
        EXPECT_EQ(ra.configPath, "C:\\RA\\CONFIG.RA") << dir;
    }
}

TEST(StartUpPieces, VersionTextWritesEachHalfOfTheMinorByte) {
    // The two halves of the minor byte are written as separate decimal numbers, so a half above 9
    // takes two digits: 0x5A splits into 5 and 10 and reads "2.510", 0xFF gives "255.1515".
    const struct {
        std::uint8_t minor, major;
        const char* text;
    } cases[] = {{0x50, 2, "2.50"}, {0x02, 2, "2.02"}, {0x5A, 2, "2.510"}, {0, 0, "0.00"}, {0xFF, 255, "255.1515"}};
    for (const auto& c : cases) EXPECT_EQ(VersionText(c.minor, c.major), c.text);
}

TEST(StartUpPieces, TheRaDirectoryIsTheValueUpperCasedAndTheListingIsDeleted) {
    testkit::TempDir work;
    testkit::ScopedCwd cwd(work.path());
    // RAMDISK only begins with RA and must not match, "Ra" must match in spite of its case, and
    // the last entry would show up in the result if a later variable replaced an earlier one.
    testkit::HeadlessContext ctx("", {"RAMDISK=D:\\", "Ra=c:\\ra\\x", "RA=C:\\OTHER"});
    DiscoverRaDirectory(ctx.k);
    EXPECT_EQ(ctx.k.ra.raDirectory, "C:\\RA\\X") << "the first variable named RA wins";
    EXPECT_FALSE(testkit::Exists(work / "KESTRUM.$$$"));
}

TEST(StartUpPieces, TheListingNeverWritesThroughALinkAtItsName) {
    testkit::TempDir work;
    testkit::ScopedCwd cwd(work.path());
    testkit::WriteBytes(work / "victim", "keep");
    // The link is in place before the listing is written. Opening that name for plain writing
    // would follow it and replace the victim's four bytes.
    std::filesystem::create_symlink(work / "victim", work / "KESTRUM.$$$");
    testkit::HeadlessContext ctx("", {"SECRET=hunter2", "RA=C:\\RA"});
    DiscoverRaDirectory(ctx.k);
    EXPECT_EQ(ctx.k.ra.raDirectory, "C:\\RA");
    EXPECT_EQ(testkit::ReadBytes(work / "victim"), "keep") << "the environment went where the link pointed";
    EXPECT_FALSE(testkit::Exists(work / "KESTRUM.$$$"));
}

TEST(StartUpPieces, TheBackupLineReadsAsTheInterpretersCopy) {
    testkit::Site site;
    site.WriteConfig();
    site.WriteUsers(std::string(1016, 'u'));
    testkit::ScopedCwd cwd(site.work);
    // Not the site's in-process start: the user base must come from CONFIG.RA.
    testkit::HeadlessContext ctx("<Enter>", site.Environment());
    StartUp(ctx.k);
    // These 26 characters are the count right-aligned in nine columns, the message and one blank
    // after it.
    EXPECT_EQ(ctx.rowText(1).substr(0, 26), "        1 file(s) copied. ");
    EXPECT_EQ(ctx.attrAt(0, 0), 0) << "the blank in black on black";
    EXPECT_EQ(ctx.k.ra.userBase, "C:\\RA\\MSGBASE\\");
    EXPECT_EQ(ctx.k.ra.sysopName, "Vic Kestrum");
    EXPECT_EQ(testkit::ReadBytes(site.backupPath), std::string(1016, 'u'));
    // Equal bytes alone would not tell how the backup was made; the trace shows one copy under the
    // DOS paths that succeeded.
    const auto& trace = ctx.backend.traceLines();
    EXPECT_NE(std::find(trace.begin(), trace.end(), "COPY C:\\RA\\MSGBASE\\USERS.BBS C:\\RA\\MSGBASE\\USERS.VEK ok"),
              trace.end());
}

}  // namespace
}  // namespace kestrum::app

namespace kestrum::app {
namespace {

// CONFIG.RA cut short before, inside and after each field it is read for:
// a missing text is empty, a missing version byte is 0, nothing fails.
TEST(StartUpPieces, AConfigShorterThanEachFieldReadsWhatIsThere) {
    // Each size is a cut at a known place. One byte holds only the minor version, hence "0.50". At
    // 997 the user base has its length byte and one character, and the backslash is still added:
    // "C\". At 1262 the name's length byte at 1258 is followed by three characters, "Kes"; 1378
    // does the same to the sysop's name.
    const struct {
        std::size_t size;
        const char* userBase;
        const char* bbs;
        const char* sysop;
        const char* version;
    } cases[] = {
        {0, "\\", "", "", "0.00"},
        {1, "\\", "", "", "0.50"},
        {995, "\\", "", "", "2.50"},
        {997, "C\\", "", "", "2.50"},
        {1258, "C:\\RA\\MSGBASE\\", "", "", "2.50"},
        {1262, "C:\\RA\\MSGBASE\\", "Kes", "", "2.50"},
        {1374, "C:\\RA\\MSGBASE\\", "Kestrel", "", "2.50"},
        {1378, "C:\\RA\\MSGBASE\\", "Kestrel", "Vic", "2.50"},
        {4096, "C:\\RA\\MSGBASE\\", "Kestrel", "Vic Kestrum", "2.50"},
    };
    for (const auto& c : cases) {
        testkit::Site site;
        demo::ConfigFixture config;
        config.bbsName = "Kestrel";
        config.fileSize = c.size;
        site.WriteConfig(config);
        testkit::HeadlessContext ctx("", site.Environment());
        ctx.k.ra.configPath = "C:\\RA\\CONFIG.RA";
        // ReadConfig ends the run by throwing, so the catch records the failing size and lets the
        // remaining sizes be tried.
        try {
            ReadConfig(ctx.k);
        } catch (const host::ProgramEnd& end) {
            ADD_FAILURE() << c.size << ": " << end.reason;
            continue;
        }
        EXPECT_EQ(ctx.k.ra.userBase, c.userBase) << c.size;
        EXPECT_EQ(ctx.k.ra.bbsName, c.bbs) << c.size;
        EXPECT_EQ(ctx.k.ra.sysopName, c.sysop) << c.size;
        EXPECT_EQ(ctx.k.ra.version, c.version) << c.size;
    }
}

}  // namespace
}  // namespace kestrum::app

namespace kestrum::app {
namespace {

// Paths name files: cutting one to a text value's 80 characters would name
// another file, so they are kept whole (screen texts are still cut).
TEST(StartUpPaths, LongPathsAreKeptWhole) {
    // 93 characters, already past 80 before a file name is joined to it, so a cut would lose the
    // whole name.
    const std::string longDir = "C:\\" + std::string(90, 'd');
    {
        lib::RaPaths ra;
        ra.raDirectory = longDir;
        DerivePaths(ra);
        EXPECT_EQ(ra.configPath, longDir + "\\CONFIG.RA");
        EXPECT_EQ(ra.sysinfoPath, longDir + "\\SYSINFO.BBS");
    }
    {
        testkit::TempDir work;
        testkit::ScopedCwd cwd(work.path());
        testkit::HeadlessContext ctx("", {"RA=c:\\" + std::string(90, 'd')});
        DiscoverRaDirectory(ctx.k);
        EXPECT_EQ(ctx.k.ra.raDirectory, "C:\\" + std::string(90, 'D'));
    }
    // At 80 the directory itself would fit a text value but the added backslash would not; at 120
    // the directory is too long as well.
    for (const std::size_t length : {std::size_t{80}, std::size_t{120}}) {
        testkit::Site site;
        demo::ConfigFixture config;
        config.messageBaseDir = "";
        std::vector<std::uint8_t> field(1 + length, 'M');
        field[0] = static_cast<std::uint8_t>(length);
        // Writes the field raw as a length byte followed by its characters. The longer one covers
        // 121 bytes from 995 and ends before the BBS name at 1258, which must therefore read as
        // usual.
        config.rawPatches.push_back({995, field});
        site.WriteConfig(config);
        testkit::HeadlessContext ctx("", site.Environment());
        ctx.k.ra.configPath = "C:\\RA\\CONFIG.RA";
        ReadConfig(ctx.k);
        EXPECT_EQ(ctx.k.ra.userBase, std::string(length, 'M') + "\\") << length;
        EXPECT_EQ(ctx.k.ra.bbsName, "The Kestrel's Nest BBS");
    }
}

TEST(StartUpPaths, AValueHoldingALineEndCannotPassForRa) {
    // Each variable is one line of the listing; a value with a carriage
    // return in it would otherwise make a line of its own that reads RA=.
    testkit::TempDir work;
    testkit::ScopedCwd cwd(work.path());
    // Both false lines come before the real RA. As the first match wins, accepting either would
    // change the result; one follows a bare carriage return, the other a CR LF pair.
    testkit::HeadlessContext ctx("", {"FOO=x\rRA=C:\\ELSEWHERE", "BAR=y\r\nRA=D:\\", "RA=C:\\RA"});
    DiscoverRaDirectory(ctx.k);
    EXPECT_EQ(ctx.k.ra.raDirectory, "C:\\RA");
}

}  // namespace
}  // namespace kestrum::app
