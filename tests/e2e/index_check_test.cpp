// `kestrum check index` on the demo writer's installation with planted
// faults in USERSIDX.BBS, LASTREAD.BBS and USERSXI.BBS: each run finds
// exactly what was planted, the clean installation nothing; the checks
// menu's Index Files writes the same report.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/testkit/testkit.h"
#include "tools/demo/installation.h"
#include "tools/demo/ra_crc.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;

// Both numbers count bytes in USERS.BBS: the length of one record and where its 32-bit extension
// pointer stands in it. SetPointer joins them: the pointer of user 3 is at 3 * 1016 + 962 = 4010.
constexpr long kRecord = 1016;
constexpr long kExtensionPointer = 962;

// The number and order of these users are built into the cases below: six users make an index of 6
// * 8 = 48 bytes and a LASTREAD.BBS of 6 * 400 = 2400. Records count from 0, so the CP437 name is
// record 5. A new user goes in only together with new expected texts.
std::vector<demo::UserFixture> Users() {
    const std::pair<const char*, const char*> names[] = {
        {"Sysop Person", "Sysop"}, {"Ann Able", "Annie"},    {"Bob Baker", "Bobby"},
        {"Carl Cole", "Carlos"},   {"Dora Dunn", "Dee"},     {"J\x81rgen M\x81ller", "J\x81rgi"},
    };
    std::vector<demo::UserFixture> users;
    for (const auto& [name, handle] : names) {
        demo::UserFixture u;
        u.name = name;
        u.handle = handle;
        users.push_back(u);
    }
    return users;
}

std::string Bytes(const fs::path& path) { return testkit::ReadBytes(path.string()); }
void Put(const fs::path& path, const std::string& bytes) { testkit::WriteBytes(path.string(), bytes); }

// Writes the value over four bytes, lowest byte first: 99 becomes 63 00 00 00 in hex. The string
// keeps its length and operator[] checks nothing, so at + 3 has to lie inside it.
void PutLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

struct Files {
    fs::path users, index, lastRead, extensions;
};

// One finding as printed: the field, the record ("" for a file's), and a
// part of what is said of it.
struct Expected {
    std::string field;
    std::string record;
    // Looked for anywhere in the finding's value. For a file's finding the first 12 characters are
    // also compared with the report, so the text has to begin with the full file name, as
    // "LASTREAD.BBS" does.
    std::string says;
};

struct FaultCase {
    const char* what;
    std::function<void(const Files&)> plant;
    // In the order the program prints them, since the test compares row by row.
    std::vector<Expected> found;
};

// Found by gtest through the argument's type; a failure then shows the case's words instead of the
// struct's raw bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.what; }

void SetPointer(const Files& f, long user, std::uint32_t pointer) {
    std::string users = Bytes(f.users);
    PutLe32(users, static_cast<std::size_t>(user * kRecord + kExtensionPointer), pointer);
    Put(f.users, users);
}

// The CP437 user's entry written with its name and handle upper-cased the
// CP437 way, as some BBSes do.
void IndexCp437Way(const Files& f) {
    // The entry of record 5 starts at 5 * 8 = 40: the name's CRC in bytes 40 to 43, the handle's
    // in 44 to 47. Both are replaced, so the entry holds to one way of upper-casing.
    std::string index = Bytes(f.index);
    PutLe32(index, 5 * 8, demo::RaCrc32("J\x9A" "RGEN M\x9A" "LLER"));
    PutLe32(index, 5 * 8 + 4, demo::RaCrc32("J\x9A" "RGI"));
    Put(f.index, index);
}

// Plants run on the installation SetUp has just written, before the program starts. An empty list
// of findings means the check has to stay silent about what was planted.
const FaultCase kCases[] = {
    {"the installation as written", [](const Files&) {}, {}},
    {"swapped entries",
     [](const Files& f) {
         // Bytes 16 to 23 are entry 2 and 24 to 31 entry 3. Entry 2 is copied out before it is
         // overwritten. Each entry carries two CRCs, hence four findings: by record, the name
         // before the handle.
         std::string index = Bytes(f.index);
         const std::string second = index.substr(16, 8);
         index.replace(16, 8, index.substr(24, 8));
         index.replace(24, 8, second);
         Put(f.index, index);
     },
     {{"name-crc", "2", "for the name"},
      {"handle-crc", "2", "for the handle"},
      {"name-crc", "3", "for the name"},
      {"handle-crc", "3", "for the handle"}}},
    {"a wrong name CRC",
     [](const Files& f) {
         std::string index = Bytes(f.index);
         // Flipping a bit is sure to give another value, whatever the CRC was. Byte 32 belongs to
         // the name's half of entry 4, so the handle still matches and one finding is left.
         index[4 * 8] ^= 1;
         Put(f.index, index);
     },
     {{"name-crc", "4", "USERSIDX.BBS holds"}}},
    {"a wrong handle CRC",
     [](const Files& f) {
         std::string index = Bytes(f.index);
         // Byte 15 is the last of entry 1, in the handle's half (12 to 15).
         index[1 * 8 + 7] ^= 0x40;
         Put(f.index, index);
     },
     {{"handle-crc", "1", "for the handle"}}},
    {"a short index", [](const Files& f) { Put(f.index, Bytes(f.index).substr(0, 45)); },
     {{"index", "", "USERSIDX.BBS is short: 45 bytes, 48 for 6 users"}}},
    {"a long index", [](const Files& f) { Put(f.index, Bytes(f.index) + std::string(8, '\0')); },
     {{"index", "", "USERSIDX.BBS is long: 56 bytes, 48 for 6 users"}}},
    {"a missing index", [](const Files& f) { fs::remove(f.index); }, {{"index", "", "USERSIDX.BBS is missing"}}},
    {"an index that is a folder",
     [](const Files& f) {
         fs::remove(f.index);
         fs::create_directory(f.index);
     },
     {{"index", "", "USERSIDX.BBS is a folder"}}},
    {"an index that is a link",
     [](const Files& f) {
         // The real file stays sound under another name, so what is reported is the link itself
         // and not what it leads to.
         const fs::path real = f.index.parent_path() / "REAL.IDX";
         fs::rename(f.index, real);
         fs::create_symlink(real, f.index);
     },
     {{"index", "", "USERSIDX.BBS is a symbolic link"}}},
    {"a CP437 name indexed the CP437 way", IndexCp437Way, {}},
    {"a CP437 name indexed without upper-casing",
     [](const Files& f) {
         std::string index = Bytes(f.index);
         // The handle's CRC is left as it was, which keeps this to a single finding.
         PutLe32(index, 5 * 8, demo::RaCrc32("J\x81rgen M\x81ller"));
         Put(f.index, index);
     },
     {{"name-crc", "5", "for the name"}}},
    {"LASTREAD.BBS of the right size", [](const Files& f) { Put(f.lastRead, std::string(6 * 400, '\0')); }, {}},
    {"LASTREAD.BBS of the wrong size", [](const Files& f) { Put(f.lastRead, std::string(5 * 400, '\0')); },
     {{"lastread", "", "LASTREAD.BBS is 2000 bytes, 2400 for 6 users"}}},
    {"LASTREAD.BBS that is a folder", [](const Files& f) { fs::create_directory(f.lastRead); },
     {{"lastread", "", "LASTREAD.BBS is a folder"}}},
    {"an extension pointer past the end",
     [](const Files& f) {
         // Three records of 200 bytes, numbered 0 to 2: pointer 2 is still good, and 3 is the
         // first that is not.
         Put(f.extensions, std::string(3 * 200, '\0'));
         SetPointer(f, 1, 1);
         SetPointer(f, 2, 2);  // the last record
         SetPointer(f, 3, 3);  // one past it
     },
     {{"extension", "3", "USERSXI.BBS record 3 is past its end: 3 records"}}},
    {"an extension record shared",
     [](const Files& f) {
         // Users 1 and 4 both point at record 4, the last of the five. The finding falls on the
         // later user and names the earlier one; user 2 has a record to itself.
         Put(f.extensions, std::string(5 * 200, '\0'));
         SetPointer(f, 1, 4);
         SetPointer(f, 2, 2);
         SetPointer(f, 4, 4);
     },
     {{"extension", "4", "USERSXI.BBS record 4 is record 1's too"}}},
    // 0 is taken for "no extension record": users that all hold it share nothing.
    {"every extension pointer 0", [](const Files& f) { Put(f.extensions, std::string(200, '\0')); }, {}},
    {"extension pointers without USERSXI.BBS", [](const Files& f) { SetPointer(f, 2, 99); }, {}},
};

class IndexCheck : public ::testing::TestWithParam<FaultCase>, protected testkit::Site {
protected:
    void SetUp() override {
        demo::InstallationOptions options;
        options.users = Users();
        const demo::InstallationPaths paths = demo::WriteInstallation(drive, options);
        // Filled by position, so the order has to follow the members of Files: users, index,
        // lastRead, extensions.
        files_ = {paths.usersBbs, paths.usersIdx, paths.messageBaseDir / "LASTREAD.BBS",
                  paths.messageBaseDir / "USERSXI.BBS"};
    }

    // The printed findings as field, record and value, read back by
    // Python's csv module.
    std::vector<std::vector<std::string>> Findings(const testkit::Run& run) const {
        // The script drops the header row and reorders the columns: field, record, value, then the
        // user and the second user. It joins them with 0x1F, so commas and quotes inside a value
        // cannot split a cell.
        const testkit::Run read = testkit::RunPython(
            "import csv, sys\n"
            "for row in list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))[1:]:\n"
            "    print('\\x1f'.join([row[1], row[2], row[4], row[3], row[5]]))\n",
            {work + "/found.csv"});
        EXPECT_EQ(read.exitStatus, 0) << read.stderrText << run.stderrText;
        std::vector<std::vector<std::string>> rows;
        std::size_t at = 0;
        for (std::size_t end; (end = read.stdoutText.find('\n', at)) != std::string::npos; at = end + 1) {
            std::vector<std::string> cells;
            // The separator added at the end closes the last cell. Without it an empty second user
            // would give no cell at all, and the test's rows[i][4] would read past the row.
            const std::string line = read.stdoutText.substr(at, end - at) + "\x1f";
            for (std::size_t c = 0, e; (e = line.find('\x1f', c)) != std::string::npos; c = e + 1) {
                cells.push_back(line.substr(c, e - c));
            }
            rows.push_back(cells);
        }
        return rows;
    }

    Files files_;
};

TEST_P(IndexCheck, FindsExactlyThePlantedFaults) {
    const FaultCase& c = GetParam();
    // Read before the fault is planted, as some plants remove the index or turn it into a folder.
    // USERS.BBS is read after it, because SetPointer changes that file itself.
    const std::string index = Bytes(files_.index);
    c.plant(files_);
    const std::string before = Bytes(files_.users);
    const testkit::Run run = Command({"check", "index", "--csv", "--output", work + "/found.csv", "--today", "12-22-2026"});
    ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
    const auto rows = Findings(run);
    // Has to stop the test on a mismatch: the loop uses one index for both lists.
    ASSERT_EQ(rows.size(), c.found.size()) << run.stderrText;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i][2]);
        EXPECT_EQ(rows[i][0], c.found[i].field);
        EXPECT_EQ(rows[i][1], c.found[i].record);
        EXPECT_NE(rows[i][2].find(c.found[i].says), std::string::npos);
        // A user's finding names the user; a file's names none.
        EXPECT_EQ(rows[i][3].empty(), c.found[i].record.empty());
        EXPECT_EQ(rows[i][4], "") << "no second user";
    }
    // The text stops before any plural ending, so one count and another are matched alike.
    EXPECT_NE(run.stderrText.find("index: " + std::to_string(c.found.size()) + " finding"), std::string::npos)
        << run.stderrText;

    // The report: its header, then one entry per finding, each naming the
    // user (or the file) and, for a user, the record.
    const std::vector<std::string> lines = [&] {
        // Cuts the report at each CR LF and leaves the line ends out; text after the last CR LF
        // would be dropped.
        std::vector<std::string> l;
        const std::string report = testkit::ReadBytes(work + "/INDEX.DUP");
        for (std::size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
            l.push_back(report.substr(at, end - at));
        }
        return l;
    }();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2].substr(4, 55), "Index Files Out Of Step With USERS    Report Generated ");
    // Five lines stand before the entries. A clean run has just these; with findings two more
    // lines follow the entries, so four findings make 5 + 4 + 2 = 11.
    EXPECT_EQ(lines.size(), c.found.empty() ? 5u : 5u + c.found.size() + 2u);
    // The second condition matters when the line count above was wrong: EXPECT lets the test go
    // on, and the loop must not read past the report.
    for (std::size_t i = 0; i < c.found.size() && 5 + i < lines.size(); ++i) {
        const std::string& entry = lines[5 + i];
        if (c.found[i].record.empty()) {
            // Just the 12 characters of the file name are compared, because the report pads the
            // name to a column before the rest of the text.
            EXPECT_EQ(entry.substr(0, 12), c.found[i].says.substr(0, 12)) << entry;
        } else {
            EXPECT_NE(entry.find(" rec " + c.found[i].record + ":"), std::string::npos) << entry;
        }
    }
    EXPECT_EQ(Bytes(files_.users), before) << "nothing is written";
    // symlink_status does not follow a link, so a linked index is not taken for a regular file.
    // Sizes are compared and not bytes, since the CP437 case has rewritten entry 5 after the first
    // reading.
    if (fs::is_regular_file(fs::symlink_status(files_.index)) && c.found.empty()) {
        EXPECT_EQ(Bytes(files_.index).size(), index.size());
    }
}

// gtest takes letters, digits and underscores in these names, so the rest is dropped: "a wrong
// name CRC" becomes "awrongnameCRC". Two descriptions that shrink to the same name would clash.
INSTANTIATE_TEST_SUITE_P(Planted, IndexCheck, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.what)) {
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    }
    return name;
});

// The checks menu's ninth item runs the same check and writes the same
// report as the command line.
TEST_F(IndexCheck, TheChecksMenuWritesTheCommandLinesReport) {
    // Plain TEST_F on a parameterized fixture: SetUp runs as usual, but GetParam must not be
    // called here. One user's finding and one file's finding are planted, so both shapes of report
    // entry are compared.
    std::string index = Bytes(files_.index);
    index[2 * 8] ^= 1;
    Put(files_.index, index);
    Put(files_.lastRead, std::string(7, '\0'));
    const testkit::Run command = Command({"check", "index", "--today", "12-22-2026"});
    ASSERT_EQ(command.exitStatus, 0) << command.stderrText;
    const std::string byCommand = testkit::ReadBytes(work + "/INDEX.DUP");

    // A folder of its own, so that the report read below can come from the menu run alone and not
    // be the one the command left in work.
    const std::string folder = root / "menu";
    MakeWorkFolder(folder);
    // <Up> from the first item wraps round to the last, which is Index Files; an item added after
    // it would need other keys here.
    const testkit::Run menu = StartIn(folder, "<Space> <Left> <Up> <Enter> <Esc>");
    EXPECT_EQ(menu.trace.back(), "END keys-exhausted");
    EXPECT_EQ(testkit::ReadBytes(folder + "/INDEX.DUP"), byCommand);
    EXPECT_NE(byCommand.find("Bob Baker            rec 2: NAME not in index, CRC "), std::string::npos) << byCommand;
    EXPECT_NE(byCommand.find("LASTREAD.BBS         is 7 bytes, 2400 for 6 users"), std::string::npos) << byCommand;
}

}  // namespace
}  // namespace kestrum
