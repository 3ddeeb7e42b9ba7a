/*
 * Exercises ReadCallersOnline against real files placed at the USERON.BBS path of a temporary
 * site. The tests write the site's configuration, put a file (or something that is no file) at
 * that path, start the program in process and compare the callers and the problem text that come
 * back. Accepted content runs from a missing file up to exactly kMaxLines records; refused content
 * covers wrong file types, wrong sizes and a denied open.
 */
#include "userbase/callers_online.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/testkit/testkit.h"

namespace kestrum::userbase {
namespace {

// One USERON.BBS record: the name as a length-prefixed string, the line.
std::string Record(const std::string& name, int line) {
    // Zero filling makes an empty name a free line, since its length byte stays 0.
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
    // The overlong length byte is 0x50 (80), which the reader cuts to 35. The record cut short is
    // 214 + 3 = 217 bytes; the size check refuses it before any record is parsed, so even the
    // whole first record yields no caller.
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
        // The stored text here is "Cy" and 33 zero bytes, so the line and the cut length are
        // checked instead of the list.
        if (std::string(c.what) == "a length byte past the field") {
            ASSERT_EQ(got.size(), 1u) << c.what;
            EXPECT_EQ(got[0].first, 2) << c.what;
            EXPECT_EQ(got[0].second.size(), 35u) << "cut to the field";
            continue;
        }
        EXPECT_EQ(got, c.callers) << c.what;
    }
}

// Whatever is at the name, the read ends at once (a FIFO is never waited
// on: the alarm ends a test that would hang) and says what is wrong.
TEST(CallersOnline, WhatIsNoUseronFileIsRefusedInWordsWithoutWaiting) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        std::string problem;  // after "C:\RA\USERON.BBS "
    };
    auto sparse = [](off_t size) {
        // The size is captured by value because the returned function outlives this call.
        // ftruncate sets the length without writing data, so the gigabyte cases stay quick to
        // make.
        return [size](const std::string& path) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::ftruncate(fd, size), 0);
            ::close(fd);
        };
    };
    // 256 * 214 = 54784 is one record over the limit of 255 * 214 = 54570. The two largest sizes
    // would turn negative in a signed 32-bit integer and slip under that limit, so they show the
    // size is compared in a wider type.
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
         "is not a regular file (a FIFO)"},
        {"a link to /dev/zero", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
         "is not a regular file (a character device, through a link to /dev/zero)"},
        {"a folder", [](const std::string& p) { std::filesystem::create_directories(p); },
         "is not a regular file (a folder)"},
        {"one record more than the lines", sparse(256 * kUseronRecordSize),
         "holds 54784 bytes, more than 255 lines' records (54570 bytes)"},
        {"2 GB", sparse(off_t{1} << 31), "holds 2147483648 bytes, more than 255 lines' records (54570 bytes)"},
        {"4.28 GB", sparse(4280000000), "holds 4280000000 bytes, more than 255 lines' records (54570 bytes)"},
        {"a record and a bit", [](const std::string& p) { testkit::WriteBytes(p, Record("Ann", 1) + "abc"); },
         "is not a whole number of 214-byte records (217 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new site for each case, because mkfifo and symlink fail when the name already exists.
        testkit::Site site;
        site.WriteConfig();
        c.make(site.drive + "/RA/USERON.BBS");
        Kestrum& k = site.StartInProcess("").k;
        ::alarm(10);
        // The alarm is set only after the start, so its ten seconds cover the read alone.
        const CallersOnline online = ReadCallersOnline(k);
        ::alarm(0);
        EXPECT_EQ(online.problem, "C:\\RA\\USERON.BBS " + c.problem);
        EXPECT_TRUE(online.callers.empty());
    }
}

TEST(CallersOnline, AllLinesInUseAreRead) {
    testkit::Site site;
    site.WriteConfig();
    std::string file;
    // The file is exactly 54570 bytes, the largest size accepted.
    for (int line = 1; line <= kMaxLines; ++line) file += Record("Caller " + std::to_string(line), line);
    testkit::WriteBytes(site.drive + "/RA/USERON.BBS", file);
    const CallersOnline online = ReadCallersOnline(site.StartInProcess("").k);
    EXPECT_TRUE(online.readable()) << online.problem;
    ASSERT_EQ(online.callers.size(), 255u);
    EXPECT_EQ(online.callers.back().line, 255);
    EXPECT_EQ(online.callers.back().name, "Caller 255");
}

TEST(CallersOnline, AFileThatCannotBeOpenedSaysWhy) {
    // Mode 0 does not stop root from opening the file, so the expected refusal would not come.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    testkit::Site site;
    site.WriteConfig();
    const std::string path = site.drive + "/RA/USERON.BBS";
    testkit::WriteBytes(path, Record("Ann", 1));
    ::chmod(path.c_str(), 0);
    const CallersOnline online = ReadCallersOnline(site.StartInProcess("").k);
    EXPECT_EQ(online.problem, "C:\\RA\\USERON.BBS cannot be opened: access is denied");
}

}  // namespace
}  // namespace kestrum::userbase
