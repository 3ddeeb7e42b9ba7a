// One change of USERS.BBS as a unit the sysop can trust: made only after
// the guard against callers on line, and told in the change journal before
// the first record is written and as each one is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/context.h"
#include "massedit/change_journal.h"
#include "userbase/user_file.h"
#include "userbase/writer_lock.h"

namespace kestrum::massedit {

// Before any write to the user file: true when nobody is on line, or the
// sysop, shown who is on which line, says to write anyway. A USERON.BBS
// that cannot be read as whole records is shown and counts as no.
bool CallersAllowWrite(Kestrum& k);

// The widest field a change writes at once.
constexpr int kLargestWrite = 8;

class UserFileChange {
public:
    // The guard, then the journal's BEGIN line; nothing when the change must
    // not be made (the sysop was told why).
    static std::optional<UserFileChange> Begin(Kestrum& k, const std::string& description);
    // For a caller without a screen that has taken the writer lock and
    // looked at who is on line itself (the command line): the journal's
    // BEGIN line only. Nothing is drawn; nothing when the journal cannot be
    // written, and end() gives whether the journal is whole instead of
    // saying it. Without a lock given it is taken here (nothing when it
    // cannot be had).
    static std::optional<UserFileChange> BeginCleared(Kestrum& k, const std::string& description,
                                                      std::optional<userbase::WriterLock> lock = std::nullopt);
    // A change cut short (a signal, a fatal error) still stores what its
    // journal already holds, and nothing else.
    ~UserFileChange();
    UserFileChange(UserFileChange&&) noexcept = default;
    UserFileChange& operator=(UserFileChange&&) = delete;

    // `size` bytes at `field` of the record, written as one write after
    // their old value went to the journal (when they differ from it). The
    // store waits in a batch until the batch's journal lines are on disk; a
    // journal that cannot be written ends the run in the fatal handler
    // before another byte is stored.
    void write(const userbase::UserFile& file, long record, int field, const std::uint8_t* bytes, int size);
    // The same at an offset in the file (inside `record`).
    void writeAt(const userbase::UserFile& file, long record, long offset, const std::uint8_t* bytes, int size);
    // Bytes of the file as this change has left them so far (a write still
    // in the batch included).
    void readAt(const userbase::UserFile& file, long record, long offset, std::uint8_t* into, int size);
    // Stores what waits in the batch, its journal lines first; before the
    // user file is closed.
    void storePending();
    // The journal's END line. A journal that could not be written whole is
    // said on the screen: the change itself stands. False then.
    bool end(long count);
    int id() const { return journal_.id(); }

private:
    struct PendingWrite {
        long record = 0;
        long offset = 0;
        int size = 0;
        std::uint8_t bytes[kLargestWrite] = {};
    };
    UserFileChange(Kestrum& k, ChangeJournal journal, bool onScreen, userbase::WriterLock lock)
        : k_(&k), journal_(std::move(journal)), onScreen_(onScreen), lock_(std::move(lock)) {}
    bool overlapsPending(long record, long offset, int size) const;
    // The batch's journal lines to disk, then its stores; false when the
    // journal failed (nothing of the batch is stored then).
    bool storeBatch();
    void storeBatchOrStop();
    Kestrum* k_;
    ChangeJournal journal_;
    bool onScreen_;
    // The user file the batch's stores go to (one file a change).
    userbase::UserFile file_{};
    std::vector<PendingWrite> pending_;
    // Held to the closing line.
    std::optional<userbase::WriterLock> lock_;
};

}  // namespace kestrum::massedit
