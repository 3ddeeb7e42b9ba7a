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
    // The byte at `offset` (inside `record`) with `setBits` set and
    // `clearBits` cleared, worked out from the byte as the file holds it
    // when the batch is stored, not as a scan read it: another program may
    // write the record meanwhile, and a bit it set must stand. Its journal
    // line holds the byte as found then and is on disk before the store; a
    // byte written over between the two is journalled again as found.
    void writeBitsAt(const userbase::UserFile& file, long record, long offset, std::uint8_t setBits,
                     std::uint8_t clearBits);
    // Bytes of the file as this change has left them so far (a write still
    // in the batch included).
    void readAt(const userbase::UserFile& file, long record, long offset, std::uint8_t* into, int size);
    // Stores what waits in the batch, its journal lines first; before the
    // user file is closed. A user file found shorter than at the change's
    // first write was cut short by another program under it: the change
    // stops there in the fatal handler, its journal without an END line.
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
        // writeBitsAt: bytes[0] is worked out from `found`, the byte as the
        // file held it when the line was journalled.
        bool bits = false;
        std::uint8_t setBits = 0;
        std::uint8_t clearBits = 0;
        std::uint8_t found = 0;
    };
    UserFileChange(Kestrum& k, ChangeJournal journal, bool onScreen, userbase::WriterLock lock)
        : k_(&k), journal_(std::move(journal)), onScreen_(onScreen), lock_(std::move(lock)) {}
    bool overlapsPending(long record, long offset, int size) const;
    void addPending(const PendingWrite& w);
    // The batch's journal lines to disk, then its stores; false when the
    // journal failed (nothing of the batch is stored then).
    bool storeBatch();
    void storeBatchOrStop();
    // The lines of bit writes from their bytes as the file holds them now,
    // up to the first byte the file no longer holds: its index, or the
    // writes' count.
    std::size_t journalBits(std::vector<PendingWrite>& writes);
    // One store; a file cut short under the change stops it.
    void store(const PendingWrite& w);
    // A bit write stored if its byte is still as journalled; false when
    // another program wrote it since (nothing stored then).
    bool storeBits(PendingWrite& w);
    [[noreturn]] void stopCutShort(long record);
    [[noreturn]] void stopWrittenOver(long record);
    Kestrum* k_;
    ChangeJournal journal_;
    bool onScreen_;
    // The user file the batch's stores go to (one file a change).
    userbase::UserFile file_{};
    void useFile(const userbase::UserFile& file);
    // Its size at the change's first write.
    std::optional<long> sizeAtFirstWrite_;
    std::vector<PendingWrite> pending_;
    // Whether its records only rise (a change's file order) or only fall
    // (an undo's), and the lowest and highest of them.
    bool pendingRising_ = true;
    bool pendingFalling_ = true;
    long pendingLowest_ = 0;
    long pendingHighest_ = 0;
    // The batch being stored, apart from pending_ so that a run ending in
    // the middle of it stores none of it twice.
    std::vector<PendingWrite> storing_;
    // Held to the closing line.
    std::optional<userbase::WriterLock> lock_;
};

}  // namespace kestrum::massedit
