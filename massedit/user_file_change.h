// One change of USERS.BBS as a unit the sysop can trust: made only after
// the guard against callers on line, and told in the change journal before
// the first record is written and as each one is.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/context.h"
#include "host/descriptor.h"
#include "host/record_lock.h"
#include "massedit/change_journal.h"
#include "massedit/online_guard.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"
#include "userbase/writer_lock.h"

namespace kestrum::massedit {

// The widest write a change makes at once: a whole record.
constexpr int kLargestWrite = userbase::kRecordSize;

// Whether a failing close of the user file enters the fatal handler.
enum class CloseCheck { Checked, Unchecked };

class GateFace;
enum class StartupBackup;

// A record a change left alone: its caller is on line (`line`), or a node
// held its lock past the wait.
struct SkippedRecord {
    enum class Why { OnLine, Locked };
    long record = 0;
    std::string name;
    Why why = Why::OnLine;
    int line = 0;
};
// How many skipped records are kept by name for the faces to tell; the
// rest are counted only, so a change's memory stays flat.
constexpr std::size_t kSkippedKept = 32;

class UserFileChange {
public:
    // A change cut short (a signal, a fatal error) still stores what its
    // journal already holds, and nothing else.
    ~UserFileChange();
    UserFileChange(UserFileChange&&) noexcept = default;
    UserFileChange& operator=(UserFileChange&&) = delete;

    // `size` bytes at `field` of the record, written as one write after
    // their old value went to the journal (when they differ from it). The
    // store waits in a batch until the batch's journal lines are on disk; a
    // journal that cannot be written ends the run in the fatal handler
    // before another byte is stored. False, nothing written, when the
    // record is left alone (a caller's on line, one a node holds locked):
    // that is told to the journal and to skipped(). So for every write.
    bool write(const userbase::UserFile& file, long record, int field, const std::uint8_t* bytes, int size);
    // The same at an offset in the file (inside `record`).
    bool writeAt(const userbase::UserFile& file, long record, long offset, const std::uint8_t* bytes, int size) {
        return addWrite(file, record, offset, bytes, size, Told::InTheJournal);
    }
    // Bytes stored as every write is (a caller's record left alone, under
    // the record's lock) but told to no journal: a password's, which an
    // undo never puts back and no journal may hold.
    bool writeUntold(const userbase::UserFile& file, long record, long offset, const std::uint8_t* bytes, int size) {
        return addWrite(file, record, offset, bytes, size, Told::Nowhere);
    }
    // The byte at `offset` (inside `record`) with `setBits` set and
    // `clearBits` cleared, worked out from the byte as the file holds it
    // when the batch is stored, not as a scan read it: another program may
    // write the record meanwhile, and a bit it set must stand. Its journal
    // line holds the byte as found then and is on disk before the store; a
    // byte written over between the two is journalled again as found.
    bool writeBitsAt(const userbase::UserFile& file, long record, long offset, std::uint8_t setBits,
                     std::uint8_t clearBits);
    // Bytes of the file as this change has left them so far (a write still
    // in the batch included).
    void readAt(const userbase::UserFile& file, long record, long offset, std::uint8_t* into, int size);
    // For a change whose writes are made otherwise (a restore copies a whole
    // file in): a line for bytes about to change, and the file's length
    // before and after. On disk before the copy once journalWhole() is
    // called, which stops in the fatal handler when the journal fails.
    void journalRecord(long record, std::string_view name, long offset, const std::uint8_t* oldBytes,
                       const std::uint8_t* newBytes, int size);
    void journalSizes(long long before, long long after);
    void journalFile(std::string_view name, long long size, std::uint64_t hash, std::string_view copy) {
        journal_.fileWritten(name, size, hash, copy);
    }
    void journalRecordsMoved(long first, long last, long to) { journal_.recordsMoved(first, last, to); }
    void journalWhole();
    // Stores what waits in the batch, its journal lines first; before the
    // user file is closed. A user file found shorter than at the change's
    // first write was cut short by another program under it: the change
    // stops there in the fatal handler, its journal without an END line.
    void storePending();
    // The journal's END line. A journal that could not be written whole is
    // said on the screen: the change itself stands. False then.
    bool end(long count);
    int id() const { return journal_.id(); }

    // Whether `record` is a caller's on line and so left alone: told once
    // to the journal and to skipped(). An engine that writes two records as
    // one act (a merge) asks before writing either.
    bool leftAlone(const userbase::UserFile& file, long record);
    // Whether a node holds `record` locked past the wait, and so it is
    // skipped: told as a write would tell it. A merge asks before writing
    // either record, as it asks leftAlone().
    bool heldByANode(const userbase::UserFile& file, long record);
    // The records left alone so far (the first kSkippedKept), and how many.
    const std::vector<SkippedRecord>& skipped() const { return skipped_; }
    long skippedCount() const { return skippedCount_; }
    bool writesCallersToo() const { return guard_ && guard_->writesThemToo(); }

    // The record locks a node under an emulator sees: how long a record a
    // node holds is waited for; whether they are taken at all (a benchmark
    // measures the change without them); and a look while a run of records
    // is locked (a test plays a node then).
    void setLockWait(host::LockWait wait) { lockWait_ = std::move(wait); }
    void setRecordLocks(bool take) { recordLocks_ = take; }
    void setWhileLocked(std::function<void(long first, long last)> look) { whileLocked_ = std::move(look); }
    void setOnLineClock(OnLineGuard::Clock clock) {
        if (guard_) guard_->setClock(std::move(clock));
    }

    // The user file open for writing, held by the change: opened at the
    // first call, closed by closeFile() (its batch stored first).
    const userbase::UserFile& openFile();
    void closeFile(CloseCheck check);

private:
    friend std::optional<UserFileChange> OpenWrite(Kestrum& k, const std::string& description, GateFace& face,
                                                   StartupBackup backup);
    struct PendingWrite {
        long record = 0;
        long offset = 0;
        int size = 0;
        // Where its bytes stand in the batch's bytes.
        std::size_t at = 0;
        // writeBitsAt: its one byte is worked out from `found`, the byte as
        // the file held it when the line was journalled.
        bool bits = false;
        std::uint8_t setBits = 0;
        std::uint8_t clearBits = 0;
        std::uint8_t found = 0;
        // A span that leaves some of its bytes as they were (the fields
        // between two a change writes): its old bytes follow its new ones
        // in the batch, and at the store, under the record's lock, only the
        // fields it changes are written over what the file holds then.
        bool merge = false;
    };
    enum class Told { InTheJournal, Nowhere };
    bool addWrite(const userbase::UserFile& file, long record, long offset, const std::uint8_t* bytes, int size,
                  Told told);
    UserFileChange(Kestrum& k, ChangeJournal journal, bool onScreen, userbase::WriterLock lock)
        : k_(&k), journal_(std::move(journal)), onScreen_(onScreen), lock_(std::move(lock)) {}
    // Set by the gate: the callers on line, or the whole file's lock of a
    // change that writes it whole (its record stores take none then).
    void guardCallers(OnLineGuard guard) { guard_.emplace(std::move(guard)); }
    void holdWholeFile(int fd) {
        wholeFile_ = std::make_unique<host::Descriptor>(fd);
        recordLocks_ = false;
    }
    void noteSkipped(long record, std::string name, SkippedRecord::Why why, int line);
    // A node's lock over the record, waited out for the lock wait; true
    // when it still holds it (the record is skipped then).
    bool heldByNode(long record);
    // Stores `writes` under record locks, a run of neighbouring records a
    // lock; a run a node holds part of is stored record by record, and a
    // record still held after the wait is skipped. Bit writes whose byte
    // was written over since are moved to the front: their count.
    std::size_t storeUnderLocks(std::vector<PendingWrite>& writes);
    std::size_t storeRun(std::vector<PendingWrite>& writes, std::size_t from, std::size_t to, std::size_t moved);
    void syncRecords(long first, long last);
    bool overlapsPending(long record, long offset, int size) const;
    // `bytes`: the write's bytes; null for a bit write, worked out later.
    void addPending(PendingWrite w, const std::uint8_t* bytes);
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
    std::vector<std::uint8_t> pendingBytes_;
    // Whether its records only rise (a change's file order) or only fall
    // (an undo's), and the lowest and highest of them.
    bool pendingRising_ = true;
    bool pendingFalling_ = true;
    long pendingLowest_ = 0;
    long pendingHighest_ = 0;
    // The batch being stored, apart from pending_ so that a run ending in
    // the middle of it stores none of it twice.
    std::vector<PendingWrite> storing_;
    std::vector<std::uint8_t> storingBytes_;
    // The file openFile() opened.
    std::optional<userbase::UserFile> heldFile_;
    // Held to the closing line.
    std::optional<userbase::WriterLock> lock_;
    std::optional<OnLineGuard> guard_;
    std::unique_ptr<host::Descriptor> wholeFile_;
    host::LockWait lockWait_;
    bool recordLocks_ = true;
    std::function<void(long, long)> whileLocked_;
    std::vector<SkippedRecord> skipped_;
    long skippedCount_ = 0;
    // Records heldByNode() last found no node's lock over.
    long freeFrom_ = 0;
    long freeTo_ = -1;
    // The record leftAlone() last looked at, and what it found.
    long lookedAt_ = -1;
    bool lookedAlone_ = false;
};

}  // namespace kestrum::massedit
