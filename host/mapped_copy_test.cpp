#include "host/mapped_copy.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace kestrum::host {
namespace {

// In a child, so that the process's own handlers are not disturbed: a
// SIGBUS that no guarded copy raised reaches the handler installed before
// the guard; after the last release that handler is back in place.
TEST(MappedCopyGuard, PassesOtherBusErrorsToTheHandlerBefore) {
    for (const bool released : {false, true}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::signal(SIGBUS, [](int) { ::_exit(42); });
            HoldMappedCopyGuard();
            HoldMappedCopyGuard();
            ReleaseMappedCopyGuard();
            if (released) ReleaseMappedCopyGuard();
            std::raise(SIGBUS);
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << released;
        EXPECT_EQ(WEXITSTATUS(status), 42) << released;
    }
}

TEST(MappedCopyGuard, ACopyPastTheEndOfTheFileIsReportedNotFatal) {
    char name[] = "/tmp/mapped-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    const long page = ::sysconf(_SC_PAGESIZE);
    ASSERT_EQ(::ftruncate(fd, 2 * page), 0);
    auto* map = static_cast<std::uint8_t*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(map, MAP_FAILED);
    HoldMappedCopyGuard();
    const std::uint8_t bytes[4] = {1, 2, 3, 4};
    EXPECT_TRUE(CopyToMapping(map + 10, bytes, 4));
    ASSERT_EQ(::ftruncate(fd, 100), 0);
    EXPECT_FALSE(CopyToMapping(map + page + 10, bytes, 4)) << "past the end now";
    EXPECT_TRUE(CopyToMapping(map + 20, bytes, 4)) << "and the guard still works after a jump";
    EXPECT_FALSE(CopyToMapping(map + page + 20, bytes, 4));
    ReleaseMappedCopyGuard();
    EXPECT_EQ(map[22], 3);
    ::munmap(map, 2 * page);
    ::close(fd);
    ::unlink(name);
}

// What a change works a flag byte out from is read through the mapping and
// stored by an exchange: past the end of a file cut short each says so,
// leaving what it was given as it was, and the guard goes on working.
TEST(MappedCopyGuard, AReadOrAnExchangePastTheEndOfTheFileIsReportedNotFatal) {
    char name[] = "/tmp/mapped-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    const long page = ::sysconf(_SC_PAGESIZE);
    ASSERT_EQ(::ftruncate(fd, 2 * page), 0);
    auto* map = static_cast<std::uint8_t*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    ASSERT_NE(map, MAP_FAILED);
    HoldMappedCopyGuard();
    map[page + 5] = 7;
    std::uint8_t into[2] = {9, 9};
    EXPECT_TRUE(CopyFromMapping(into, map + page + 5, 1));
    EXPECT_EQ(into[0], 7);

    std::uint8_t expected = 6;
    bool stored = true;
    EXPECT_TRUE(ExchangeInMapping(map + page + 5, expected, 8, stored));
    EXPECT_FALSE(stored) << "the byte is 7, not 6";
    EXPECT_EQ(expected, 7);
    EXPECT_TRUE(ExchangeInMapping(map + page + 5, expected, 8, stored));
    EXPECT_TRUE(stored);
    EXPECT_EQ(map[page + 5], 8);

    ASSERT_EQ(::ftruncate(fd, 100), 0);
    into[0] = 9;
    EXPECT_FALSE(CopyFromMapping(into, map + page + 5, 1)) << "past the end now";
    expected = 8;
    stored = true;
    EXPECT_FALSE(ExchangeInMapping(map + page + 5, expected, 1, stored));
    EXPECT_EQ(expected, 8) << "left as it was given";
    EXPECT_TRUE(stored) << "left as it was given";
    expected = 0;
    EXPECT_TRUE(ExchangeInMapping(map + 10, expected, 3, stored)) << "inside the file the guard still works";
    EXPECT_TRUE(stored);
    ReleaseMappedCopyGuard();
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_size, 100) << "nothing past the end grew the file";
    ::munmap(map, 2 * page);
    ::close(fd);
    ::unlink(name);
}

}  // namespace
}  // namespace kestrum::host
