/*
 * Runs the path mapping against a real folder tree, since matching depends on what the disk holds.
 * Each test gets a fresh temporary root, builds a DosPaths whose drive variables come from a map
 * instead of the process environment, and compares the mapped host path with the entry's true
 * spelling. The tree mixes upper and lower case, so the expected results need a file system that
 * tells the two apart. One test also moves the current directory, which the whole process shares,
 * and puts it back.
 */
#include "host/dos_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace kestrum::host {
namespace {

namespace fs = std::filesystem;

// A drive folder on disk, in lower case as a Linux copy of a DOS tree
// usually is:  <root>/ra/config.ra, <root>/ra/Nodes/node1/, <root>/top.txt
class DosPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dospath-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so root can only be taken from
        // pattern afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "ra" / "Nodes" / "node1");
        std::ofstream(root / "ra" / "config.ra") << "x";
        std::ofstream(root / "top.txt") << "x";
    }
    void TearDown() override { fs::remove_all(root); }

    DosPaths pathsWith(std::map<std::string, std::string> vars) const {
        // The map is captured by value because the lookup lives on inside the returned DosPaths,
        // after the parameter is gone.
        return DosPaths([vars](const std::string& name) -> std::optional<std::string> {
            auto it = vars.find(name);
            if (it == vars.end()) return std::nullopt;
            return it->second;
        });
    }
    DosPaths driveC() const { return pathsWith({{"KESTRUM_DRIVE_C", root.string()}}); }

    fs::path root;
};

TEST_F(DosPathTest, DriveVariableNamesTheUpperCaseLetter) {
    EXPECT_EQ(DosPaths::driveVariable('c'), "KESTRUM_DRIVE_C");
    EXPECT_EQ(DosPaths::driveVariable('D'), "KESTRUM_DRIVE_D");
}

TEST_F(DosPathTest, DrivePathsMatchComponentsIgnoringCase) {
    struct Case {
        const char* dos;
        std::string host;  // below root
    };
    // In the NOPE case the first component has no match, so CONFIG.RA is not looked up and keeps
    // its capitals. In the last case ".." finds no names to remove and is dropped, which leaves
    // TOP.TXT to be matched in the drive's folder.
    const Case cases[] = {
        {"C:\\RA\\CONFIG.RA", "ra/config.ra"},
        {"c:\\ra\\config.ra", "ra/config.ra"},
        {"C:RA\\CONFIG.RA", "ra/config.ra"},             // no separator after the drive
        {"C:/RA\\Config.Ra", "ra/config.ra"},            // mixed separators
        {"C:\\\\RA//NODES\\NODE1\\", "ra/Nodes/node1"},  // doubled and trailing separators
        {"C:\\RA\\NEW.DUP", "ra/NEW.DUP"},               // missing last component kept as written
        {"C:\\NOPE\\CONFIG.RA", "NOPE/CONFIG.RA"},       // nothing below a missing folder matches
        {"C:\\RA\\.\\NODES\\..\\CONFIG.RA", "ra/config.ra"},
        {"C:\\..\\TOP.TXT", "top.txt"},  // the drive's folder is its root
    };
    const DosPaths paths = driveC();
    for (const Case& c : cases) {
        const MappedPath mapped = paths.map(c.dos);
        EXPECT_TRUE(mapped.ok()) << c.dos;
        EXPECT_EQ(mapped.hostPath, (root / c.host).string()) << c.dos;
    }
}

TEST_F(DosPathTest, DriveFolderWithTrailingSlashGivesOneSeparator) {
    const DosPaths paths = pathsWith({{"KESTRUM_DRIVE_C", root.string() + "/"}});
    EXPECT_EQ(paths.map("C:\\TOP.TXT").hostPath, (root / "top.txt").string());
    // The slash at the end of the mapped folder is stripped before joining, so the bare root comes
    // back without one too.
    EXPECT_EQ(paths.map("C:\\").hostPath, root.string());
}

TEST_F(DosPathTest, UnmappedDriveGivesNoPathAndTheLetter) {
    const DosPaths paths = driveC();
    const MappedPath mapped = paths.map("d:\\RA\\CONFIG.RA");
    EXPECT_FALSE(mapped.ok());
    EXPECT_EQ(mapped.hostPath, "");
    EXPECT_EQ(mapped.unmappedDrive, 'D');
    // A variable that is set but empty counts as no mapping; otherwise the base would be empty and
    // the path would land in the current directory.
    EXPECT_FALSE(pathsWith({{"KESTRUM_DRIVE_C", ""}}).map("C:\\X").ok());
}

TEST_F(DosPathTest, HostAbsolutePathIsMatchedIgnoringCase) {
    const DosPaths paths = pathsWith({});
    const MappedPath mapped = paths.map(root.string() + "/RA/CONFIG.RA");
    EXPECT_TRUE(mapped.ok());
    EXPECT_EQ(mapped.hostPath, (root / "ra" / "config.ra").string());
}

TEST_F(DosPathTest, ALeadingBackslashIsTheRootOfDriveCAndALeadingSlashTheHosts) {
    struct Case {
        std::string dos;
        std::string host;  // what follows the drive folder's path
    };
    // The last two cases start with the host's own slash, so they bypass the drive mapping; the
    // very last shows that a backslash still separates components there.
    const Case cases[] = {
        {"\\", ""},  // an empty user-base directory with its backslash
        {"\\USERS.BBS", "/USERS.BBS"},
        {"\\TOP.TXT", "/top.txt"},
        {"\\RA\\CONFIG.RA", "/ra/config.ra"},
        {"\\\\RA\\\\", "/ra"},
        {"\\/RA/Config.Ra", "/ra/config.ra"},
        {"\\..\\TOP.TXT", "/top.txt"},  // no climbing out of the drive
        {root.string() + "/RA/CONFIG.RA", "/ra/config.ra"},
        {root.string() + "\\TOP.TXT", "/top.txt"},
    };
    const DosPaths paths = driveC();
    for (const Case& c : cases) {
        const MappedPath mapped = paths.map(c.dos);
        EXPECT_TRUE(mapped.ok()) << c.dos;
        // Joined as strings on purpose: with the path operator, a right side that starts with "/"
        // would replace root instead of extending it.
        EXPECT_EQ(mapped.hostPath, root.string() + c.host) << c.dos;
    }
    // Stripping slashes from the base stops at one character, so "/" stays whole.
    EXPECT_EQ(paths.map("/").hostPath, "/");
}

TEST_F(DosPathTest, ALeadingBackslashWithoutDriveCMappedIsUnmappedDriveC) {
    for (const char* dos : {"\\", "\\USERS.BBS"}) {
        const MappedPath mapped = pathsWith({}).map(dos);
        EXPECT_FALSE(mapped.ok()) << dos;
        EXPECT_EQ(mapped.hostPath, "") << dos << ": never the host's root";
        EXPECT_EQ(mapped.unmappedDrive, 'C') << dos;
    }
}

TEST_F(DosPathTest, ExactNameWinsThenFirstInByteOrder) {
    std::ofstream(root / "Dup.txt") << "x";
    std::ofstream(root / "DUP.TXT") << "x";
    std::ofstream(root / "dup.txt") << "x";
    const DosPaths paths = driveC();
    EXPECT_EQ(paths.map("C:\\dup.txt").hostPath, (root / "dup.txt").string());
    // No entry is spelled Dup.TXT, so all three files are candidates. DUP.TXT wins because 'D'
    // sorts before 'd' and 'U' (0x55) before 'u' (0x75).
    EXPECT_EQ(paths.map("C:\\Dup.TXT").hostPath, (root / "DUP.TXT").string());
}

TEST_F(DosPathTest, RelativePathCountsFromTheCurrentDirectory) {
    const fs::path before = fs::current_path();
    // All three calls to map must run before the directory is restored, since they look entries up
    // relative to it. The results are checked only afterwards, so a failed expectation cannot
    // leave the process in the wrong folder.
    fs::current_path(root / "ra");
    const DosPaths paths = pathsWith({});
    const MappedPath inside = paths.map("NODES\\NODE1");
    const MappedPath up = paths.map("..\\TOP.TXT");
    const MappedPath here = paths.map("CONFIG.RA");
    fs::current_path(before);
    EXPECT_EQ(inside.hostPath, "Nodes/node1");
    // With a relative base ".." is kept as a name, and TOP.TXT is then looked up inside it.
    EXPECT_EQ(up.hostPath, "../top.txt");
    EXPECT_EQ(here.hostPath, "config.ra");
}

}  // namespace
}  // namespace kestrum::host
