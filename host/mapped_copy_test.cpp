#include "host/mapped_copy.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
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

}  // namespace
}  // namespace kestrum::host
