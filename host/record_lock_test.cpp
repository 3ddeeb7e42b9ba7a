// /proc/locks as the status and the guard box read it: the lines of the
// file named by device and inode, each kind as Linux writes it, a lock
// waited for not counted, other files' locks left out.
#include "host/record_lock.h"

#include <gtest/gtest.h>
#include <sys/sysmacros.h>

namespace kestrum::host {
namespace {

TEST(ProcLocks, TheLocksOfOneFileAreReadFromItsLines) {
    // Device fd:01 (major 253, minor 1), inode 1234.
    const unsigned long long device = makedev(253, 1);
    const std::string text =
        "1: OFDLCK  ADVISORY  WRITE -1 fd:01:1234 5080 6095\n"
        "2: POSIX  ADVISORY  WRITE 4711 fd:01:1234 0 EOF\n"
        "2: -> POSIX  ADVISORY  WRITE 4712 fd:01:1234 0 EOF\n"
        "3: FLOCK  ADVISORY  WRITE 99 fd:01:1234 0 EOF\n"
        "4: POSIX  ADVISORY  READ 4713 fd:01:1234 1016 2031\n"
        "5: OFDLCK  ADVISORY  WRITE -1 fd:01:1235 0 1015\n"
        "6: OFDLCK  ADVISORY  WRITE -1 fd:02:1234 0 1015\n"
        "not a lock line\n";
    struct Want {
        const char* kind;
        bool write;
        long long pid, start, end;
    };
    const Want wanted[] = {{"OFDLCK", true, -1, 5080, 6095},
                           {"POSIX", true, 4711, 0, -1},
                           {"FLOCK", true, 99, 0, -1},
                           {"POSIX", false, 4713, 1016, 2031}};
    const std::vector<HeldLock> locks = LocksIn(text, device, 1234);
    ASSERT_EQ(locks.size(), std::size(wanted));
    for (std::size_t i = 0; i < locks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(locks[i].kind, wanted[i].kind);
        EXPECT_EQ(locks[i].write, wanted[i].write);
        EXPECT_EQ(locks[i].pid, wanted[i].pid);
        EXPECT_EQ(locks[i].start, wanted[i].start);
        EXPECT_EQ(locks[i].end, wanted[i].end);
    }
    EXPECT_TRUE(LocksIn(text, device, 99).empty());
}

}  // namespace
}  // namespace kestrum::host
