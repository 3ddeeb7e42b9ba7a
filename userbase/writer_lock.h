// One writer at a time per user base: a lock on KESTRUM.LCK beside
// USERS.BBS, a file of this program's own (a node under an emulator locks
// records of USERS.BBS itself, which must stay free for it). It is held from
// the look at who is on line to a change's closing line, by the full-screen
// program and the subcommands alike, and the system drops it when the
// holder dies, however it dies.
#pragma once

#include <optional>
#include <string>

#include "lib/context.h"

namespace kestrum::userbase {

constexpr const char* kWriterLockFile = "KESTRUM.LCK";
// How long a second writer waits for the first before it refuses.
constexpr int kWriterLockWaitMs = 2000;

class WriterLock {
public:
    // Takes the lock, waiting up to `waitMs` for another holder (a
    // termination signal ends the wait); nothing when it could not be had,
    // with why in words in `problem`.
    static std::optional<WriterLock> Take(Kestrum& k, std::string& problem, int waitMs = kWriterLockWaitMs);
    ~WriterLock();
    WriterLock(WriterLock&& other) noexcept;
    WriterLock& operator=(WriterLock&&) = delete;
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

private:
    explicit WriterLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace kestrum::userbase
