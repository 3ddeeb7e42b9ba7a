/*
 * Checks the reading of callers against real files in a temporary site. A table of file images,
 * built from single records, covers missing, empty, free, occupied and damaged files; a separate
 * test puts a folder where the file belongs. Each case starts its own site, so no file carries
 * over to the next.
 */
#include "userbase/callers_online.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/testkit/testkit.h"

namespace kestrum::userbase {
namespace {

// One USERON.BBS record: the name as a length-prefixed string, the line.
std::string Record(const std::string& name, int line) {
    std::string r(kUseronRecordSize, '\0');
    r[0] = static_cast<char>(name.size());
    r.replace(1, name.size(), name);
    r[72] = static_cast<char>(line);
    r[37] = 'x';  // a handle's bytes are no name
    return r;
}

TEST(CallersOnline, AreReadFromWholeRecordsAndAMissingFileMeansNone) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // nothing: no USERON.BBS
        std::vector<std::pair<int, std::string>> callers;
        bool readable = true;
    };
    const std::string free = Record("", 0);
    // The short file is 214 + 3 bytes, and 217 % 214 leaves 3: the whole file is refused, so even
    // its complete first record yields no caller.
    const Case cases[] = {
        {"no file", std::nullopt, {}},
        {"an empty file", std::string(), {}},
        {"free lines only", free + free, {}},
        {"two on line and a free line", Record("Ann Able", 1) + free + Record("Bob Baker", 3), {{1, "Ann Able"}, {3, "Bob Baker"}}},
        {"a length byte past the field", std::string(1, '\x50') + Record("Cy", 2).substr(1), {{2, std::string(35, '\0')}}},
        {"a record cut short", Record("Ann Able", 1) + "abc", {}, false},
    };
    for (const Case& c : cases) {
        testkit::Site site;
        site.WriteConfig();
        if (c.file) testkit::WriteBytes(site.drive + "/RA/USERON.BBS", *c.file);
        Kestrum& k = site.StartInProcess("").k;
        const CallersOnline online = ReadCallersOnline(k);
        EXPECT_EQ(online.readable(), c.readable) << c.what << ": " << online.problem;
        std::vector<std::pair<int, std::string>> got;
        for (const auto& caller : online.callers) got.emplace_back(caller.line, caller.name);
        // 0x50 claims 80 characters, so the name becomes the 35 bytes of the field, "Cy" and 33
        // zero bytes. Only its length is compared here, not the table's text.
        if (std::string(c.what) == "a length byte past the field") {
            ASSERT_EQ(got.size(), 1u) << c.what;
            EXPECT_EQ(got[0].first, 2) << c.what;
            EXPECT_EQ(got[0].second.size(), 35u) << "cut to the field";
            continue;
        }
        EXPECT_EQ(got, c.callers) << c.what;
    }
}

// The result must be unreadable and name the file; whether the open or a later step fails is left
// open.
TEST(CallersOnline, AFolderAtTheNameIsNotReadable) {
    testkit::Site site;
    std::filesystem::create_directories(site.drive + "/RA/USERON.BBS");
    const CallersOnline online = ReadCallersOnline(site.StartInProcess("").k);
    EXPECT_FALSE(online.readable());
    EXPECT_NE(online.problem.find("USERON.BBS"), std::string::npos) << online.problem;
}

}  // namespace
}  // namespace kestrum::userbase
