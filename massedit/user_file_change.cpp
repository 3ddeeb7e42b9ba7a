#include "massedit/user_file_change.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <vector>

#include "console/ui/message_box.h"
#include "massedit/write_gate.h"
#include "host/dos_error.h"
#include "lib/fatal.h"
#include "massedit/journal_files.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

// The most records one lock covers: a lock held across the run's sync, so
// a node waits at most that long, and the syncs of a change of every user
// stay few.
constexpr long kRunRecords = 4096;

// A batch is stored once its journal lines are synced: large enough that a
// change of every user syncs a few times, not once a record.
constexpr std::size_t kBatchJournalBytes = 1 << 20;
constexpr std::size_t kBatchWrites = 16384;
// How many times a bit write is journalled again for a byte another
// program keeps writing over, before the change gives up on it.
constexpr int kMostRejournals = 64;

std::uint8_t WithBits(std::uint8_t byte, std::uint8_t setBits, std::uint8_t clearBits) {
    return static_cast<std::uint8_t>((byte & ~clearBits) | setBits);
}

// The stored name (length byte and characters), as the BBS compares it.
std::string StoredNameNow(Kestrum& k, const userbase::UserFile& file, long record) {
    constexpr int kNameField = 35;
    std::uint8_t bytes[1 + kNameField] = {};
    std::int32_t got = 0;
    lib::FileError err = 0;
    k.files.FPEEK(file.handle, userbase::RecordOffset(record, userbase::UserRecord::name), bytes, 1 + kNameField, got,
                  err);
    lib::Check(k, err);
    const int length = std::min<int>({bytes[0], kNameField, std::max(0, got - 1)});
    return std::string(reinterpret_cast<const char*>(bytes + 1), static_cast<std::size_t>(length));
}

// The user's name for a journal line, as userbase::NameText gives it, read
// as the file holds it with the byte beside it: through the mapping, not
// by refilling a read cache the scan has long moved past.
std::string NameNow(Kestrum& k, const userbase::UserFile& file, long record) {
    std::string name = StoredNameNow(k, file, record);
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) c = '?';
    }
    return name;
}

}  // namespace

void UserFileChange::noteSkipped(long record, std::string name, SkippedRecord::Why why, int line) {
    journal_.skipped(record, why == SkippedRecord::Why::OnLine ? "ON LINE " + std::to_string(line) : "LOCKED", name);
    ++skippedCount_;
    if (skipped_.size() < kSkippedKept) skipped_.push_back(SkippedRecord{record, std::move(name), why, line});
}

bool UserFileChange::leftAlone(const userbase::UserFile& file, long record) {
    if (!guard_) return false;
    if (record == lookedAt_) return lookedAlone_;
    guard_->refresh(*k_);
    lookedAt_ = record;
    lookedAlone_ = false;
    if (!guard_->anyone()) return false;
    const auto caller = guard_->callerOf(StoredNameNow(*k_, file, record));
    if (!caller) return false;
    lookedAlone_ = true;
    noteSkipped(record, NameNow(*k_, file, record), SkippedRecord::Why::OnLine, caller->line);
    return true;
}

bool UserFileChange::heldByANode(const userbase::UserFile& file, long record) {
    useFile(file);
    if (!heldByNode(record)) return false;
    noteSkipped(record, NameNow(*k_, file, record), SkippedRecord::Why::Locked, 0);
    return true;
}

bool UserFileChange::heldByNode(long record) {
    if (!recordLocks_) return false;
    // One look over the records ahead serves the run: no lock there, or
    // none before the first one seen.
    if (record >= freeFrom_ && record < freeTo_) return false;
    const int fd = file_.handle;
    const off_t at = userbase::RecordOffset(record, 0);
    const auto ahead = host::LockOver(fd, at, static_cast<off_t>(kRunRecords) * userbase::kRecordSize);
    freeFrom_ = record;
    freeTo_ = !ahead ? record + kRunRecords : static_cast<long>(ahead->start / userbase::kRecordSize);
    if (record < freeTo_) return false;
    freeTo_ = -1;
    const auto until = lockWait_.now() + lockWait_.budget;
    while (lockWait_.now() < until) {
        if (lockWait_.sleep) {
            lockWait_.sleep(lockWait_.pause);
        } else {
            ::usleep(static_cast<useconds_t>(lockWait_.pause.count() * 1000));
        }
        if (!host::LockOver(fd, at, userbase::kRecordSize)) return false;
    }
    return true;
}

UserFileChange::~UserFileChange() {
    if (pending_.empty()) return;
    // Unwinding from a signal or a fatal error: what the journal holds is
    // stored, so file and journal agree; a second failure here has nowhere
    // to go but the ending already under way.
    try {
        storeBatch();
    } catch (...) {
    }
}

bool UserFileChange::write(const userbase::UserFile& file, long record, int field, const std::uint8_t* bytes,
                           int size) {
    return writeAt(file, record, userbase::RecordOffset(record, field), bytes, size);
}

bool UserFileChange::overlapsPending(long record, long at, int size) const {
    // The writes of one record follow each other; an earlier record's writes
    // cannot overlap this record's bytes.
    auto it = pending_.rbegin();
    for (; it != pending_.rend() && it->record == record; ++it) {
        if (it->offset < at + size && at < it->offset + it->size) return true;
    }
    // A batch written in file order (a change) or against it (an undo)
    // holds this record's writes only at its end, and none of a record
    // beyond the ones it holds: looking further would cost a pass over the
    // batch for every write.
    if (record > pendingHighest_ || record < pendingLowest_) return false;
    if ((pendingRising_ || pendingFalling_) && record == pending_.back().record) return false;
    for (; it != pending_.rend(); ++it) {
        if (it->record == record) return true;  // written before, with others between: be safe
    }
    return false;
}

void UserFileChange::addPending(PendingWrite w, const std::uint8_t* bytes) {
    if (pending_.empty()) {
        pendingRising_ = pendingFalling_ = true;
        pendingLowest_ = pendingHighest_ = w.record;
    } else {
        pendingRising_ = pendingRising_ && w.record >= pending_.back().record;
        pendingFalling_ = pendingFalling_ && w.record <= pending_.back().record;
        pendingLowest_ = std::min(pendingLowest_, w.record);
        pendingHighest_ = std::max(pendingHighest_, w.record);
    }
    w.at = pendingBytes_.size();
    if (bytes != nullptr) {
        pendingBytes_.insert(pendingBytes_.end(), bytes, bytes + w.size);
    } else {
        pendingBytes_.resize(pendingBytes_.size() + static_cast<std::size_t>(w.size));
    }
    pending_.push_back(w);
}

namespace {

// The part of each record field within `size` bytes at `first` of a
// record, as offsets into those bytes, until `visit` says stop.
template <typename Visit>
void ForEachFieldIn(long first, int size, Visit visit) {
    // Every write passes here: the fields it spans are found by halving
    // (they tile the record), not by a walk over all of them.
    const auto& fields = userbase::RecordLayout::kFields;
    const auto* f = std::upper_bound(std::begin(fields), std::end(fields), first,
                                     [](long at, const userbase::RecordField& field) { return at < field.end(); });
    for (; f != std::end(fields) && f->offset < first + size; ++f) {
        const long from = std::max<long>(f->offset, first) - first;
        const long to = std::min<long>(f->end(), first + size) - first;
        if (!visit(from, to)) return;
    }
}

// Whether a write of these bytes over `old` leaves one of the fields it
// spans as it was.
bool LeavesAFieldAsItWas(long first, const std::uint8_t* old, const std::uint8_t* bytes, int size) {
    bool leaves = false;
    ForEachFieldIn(first, size, [&](long from, long to) {
        leaves = std::equal(bytes + from, bytes + to, old + from);
        return !leaves;
    });
    return leaves;
}

}  // namespace

void UserFileChange::readAt(const userbase::UserFile& file, long record, long at, std::uint8_t* into, int size) {
    if (!pending_.empty() && overlapsPending(record, at, size)) storeBatchOrStop();
    userbase::ReadBytes(*k_, file, at, into, size);
}

namespace {

long SizeOf(Kestrum& k, const userbase::UserFile& file) {
    std::int32_t size = 0;
    lib::FileError err = 0;
    k.files.FSIZE(file.handle, size, err);
    lib::Check(k, err);
    return size;
}

}  // namespace

void UserFileChange::useFile(const userbase::UserFile& file) {
    if (file.handle == file_.handle && sizeAtFirstWrite_) return;
    file_ = file;
    sizeAtFirstWrite_ = SizeOf(*k_, file);
}

bool UserFileChange::writeBitsAt(const userbase::UserFile& file, long record, long at, std::uint8_t setBits,
                                 std::uint8_t clearBits) {
    // The byte is read at the store, after every write before it: one of
    // this record's still waiting goes first.
    if (!pending_.empty() && (file.handle != file_.handle || overlapsPending(record, at, 1))) storeBatchOrStop();
    useFile(file);
    if (leftAlone(file, record) || heldByANode(file, record)) return false;
    PendingWrite w;
    w.record = record;
    w.offset = at;
    w.size = 1;
    w.bits = true;
    w.setBits = setBits;
    w.clearBits = clearBits;
    addPending(w, nullptr);
    if (pending_.size() >= kBatchWrites || journal_.batched() >= kBatchJournalBytes) storeBatchOrStop();
    return true;
}

bool UserFileChange::addWrite(const userbase::UserFile& file, long record, long at, const std::uint8_t* bytes,
                              int size, Told told) {
    size = std::min(size, kLargestWrite);
    if (!pending_.empty() && file.handle != file_.handle) storeBatchOrStop();
    useFile(file);
    if (leftAlone(file, record) || heldByANode(file, record)) return false;
    std::uint8_t old[kLargestWrite];
    readAt(file, record, at, old, size);
    // Bytes written back as they stood change nothing: the journal keeps
    // only what a change really changed, which is what an undo puts back.
    if (told == Told::InTheJournal && !std::equal(old, old + size, bytes)) {
        journal_.record(record,
                        userbase::NameText(*k_, file, userbase::RecordOffset(record, userbase::UserRecord::name)), at,
                        old, bytes, size);
    }
    PendingWrite w;
    w.record = record;
    w.offset = at;
    w.size = size;
    // Another program may write the record between this read and the
    // store: the fields this change leaves as they were must stay its.
    w.merge = LeavesAFieldAsItWas(at % userbase::kRecordSize, old, bytes, size);
    addPending(w, bytes);
    if (w.merge) pendingBytes_.insert(pendingBytes_.end(), old, old + size);
    if (pending_.size() >= kBatchWrites || journal_.batched() >= kBatchJournalBytes) storeBatchOrStop();
    return true;
}

std::size_t UserFileChange::journalBits(std::vector<PendingWrite>& writes) {
    for (std::size_t i = 0; i < writes.size(); ++i) {
        PendingWrite& w = writes[i];
        if (!w.bits) continue;
        std::int32_t got = 0;
        lib::FileError err = 0;
        k_->files.FPEEK(file_.handle, w.offset, &w.found, 1, got, err);
        lib::Check(*k_, err);
        if (got == 0) return i;
        std::uint8_t& byte = storingBytes_[w.at];
        byte = WithBits(w.found, w.setBits, w.clearBits);
        if (byte == w.found) continue;
        journal_.record(w.record, NameNow(*k_, file_, w.record), w.offset, &w.found, &byte, 1);
    }
    return writes.size();
}

void UserFileChange::store(const PendingWrite& w) {
    lib::FileError err = 0;
    const std::uint8_t* bytes = &storingBytes_[w.at];
    std::uint8_t merged[kLargestWrite];
    if (w.merge) {
        std::int32_t got = 0;
        k_->files.FPEEK(file_.handle, w.offset, merged, w.size, got, err);
        if (err == lib::kFileCutShort || (err == 0 && got < w.size)) stopCutShort(w.record);
        lib::Check(*k_, err);
        // Field by field: one the change writes is written whole, one it
        // leaves as it was stays as the file holds it now.
        const std::uint8_t* old = bytes + w.size;
        ForEachFieldIn(w.offset % userbase::kRecordSize, w.size, [&](long from, long to) {
            if (!std::equal(bytes + from, bytes + to, old + from)) std::copy(bytes + from, bytes + to, merged + from);
            return true;
        });
        bytes = merged;
    }
    k_->files.FSEEK(file_.handle, static_cast<std::int32_t>(w.offset), 0, err);
    if (err == 0) k_->files.FWRITE(file_.handle, bytes, w.size, err);
    if (err == lib::kFileCutShort) stopCutShort(w.record);
    lib::Check(*k_, err);
}

bool UserFileChange::storeBits(PendingWrite& w) {
    std::uint8_t expected = w.found;
    lib::FileError err = 0;
    k_->files.FEXCHANGE(file_.handle, w.offset, expected, storingBytes_[w.at], err);
    if (err == lib::kFileCutShort) stopCutShort(w.record);
    lib::Check(*k_, err);
    return expected == w.found;
}

bool UserFileChange::storeBatch() {
    storing_.clear();
    storing_.swap(pending_);
    storingBytes_.clear();
    storingBytes_.swap(pendingBytes_);
    // A byte the file no longer holds ends the batch there: what comes
    // before it is journalled and stored, then the change stops.
    const std::size_t reached = journalBits(storing_);
    if (!journal_.flush()) {
        storing_.clear();
        return false;
    }
    const bool cut = reached < storing_.size();
    const long cutAt = cut ? storing_[reached].record : 0;
    storing_.resize(reached);
    // Journalled again at store time rather than once per record: the
    // journal is synced once for the batch, and a byte written over during
    // that sync is the rare case.
    std::size_t moved = storeUnderLocks(storing_);
    storing_.resize(moved);
    for (int round = 0; !storing_.empty(); ++round) {
        if (round == kMostRejournals) stopWrittenOver(storing_.front().record);
        const std::size_t again = journalBits(storing_);
        if (!journal_.flush()) {
            storing_.clear();
            return false;
        }
        if (again < storing_.size()) stopCutShort(storing_[again].record);
        moved = storeUnderLocks(storing_);
        storing_.resize(moved);
    }
    if (cut) stopCutShort(cutAt);
    return true;
}

std::size_t UserFileChange::storeRun(std::vector<PendingWrite>& writes, std::size_t from, std::size_t to,
                                     std::size_t moved) {
    for (std::size_t i = from; i < to; ++i) {
        PendingWrite& w = writes[i];
        if (!w.bits) {
            store(w);
        } else if (!storeBits(w)) {
            writes[moved++] = w;
        }
    }
    return moved;
}

void UserFileChange::syncRecords(long first, long last) {
    lib::FileError err = 0;
    k_->files.FSYNCRANGE(file_.handle, userbase::RecordOffset(first, 0),
                         userbase::RecordOffset(last + 1, 0) - userbase::RecordOffset(first, 0), err);
    lib::Check(*k_, err);
}

std::size_t UserFileChange::storeUnderLocks(std::vector<PendingWrite>& writes) {
    std::size_t moved = 0;
    const int fd = file_.handle;
    for (std::size_t i = 0; i < writes.size();) {
        long lowest = writes[i].record;
        long highest = lowest;
        std::size_t j = i + 1;
        for (; j < writes.size(); ++j) {
            const long r = writes[j].record;
            if (std::max(highest, r) - std::min(lowest, r) >= kRunRecords) break;
            lowest = std::min(lowest, r);
            highest = std::max(highest, r);
        }
        if (!recordLocks_) {
            moved = storeRun(writes, i, j, moved);
            i = j;
            continue;
        }
        const off_t start = userbase::RecordOffset(lowest, 0);
        const off_t length = userbase::RecordOffset(highest + 1, 0) - start;
        const host::LockResult run = host::TryWriteLock(fd, start, length);
        if (run != host::LockResult::Held) {
            // Failed: the file system keeps no locks (nobody can hold one
            // there); the stores go ahead as they would without.
            moved = storeRun(writes, i, j, moved);
            syncRecords(lowest, highest);
            if (whileLocked_ && run == host::LockResult::Taken) whileLocked_(lowest, highest);
            if (run == host::LockResult::Taken) host::Unlock(fd, start, length);
            i = j;
            continue;
        }
        // A node holds part of the run: record by record, each waited for.
        while (i < j) {
            const long record = writes[i].record;
            std::size_t end = i + 1;
            while (end < j && writes[end].record == record) ++end;
            const off_t at = userbase::RecordOffset(record, 0);
            const host::LockResult one = host::WriteLockWithin(fd, at, userbase::kRecordSize, lockWait_);
            if (one == host::LockResult::Held) {
                noteSkipped(record, NameNow(*k_, file_, record), SkippedRecord::Why::Locked, 0);
            } else {
                moved = storeRun(writes, i, end, moved);
                syncRecords(record, record);
                if (whileLocked_ && one == host::LockResult::Taken) whileLocked_(record, record);
                if (one == host::LockResult::Taken) host::Unlock(fd, at, userbase::kRecordSize);
            }
            i = end;
        }
    }
    return moved;
}

// "Stopped at record 32767 of USERS.BBS: the file was cut short by another
// program", which fits the fatal screen's line.
void UserFileChange::stopCutShort(long record) {
    storing_.clear();
    pending_.clear();
    pendingBytes_.clear();
    lib::FileFailure failure;
    failure.operation = "Stopped at record " + std::to_string(record) + " of";
    failure.name = k_->ra.usersBbs();
    failure.hostPath = k_->con.hostPath(failure.name);
    lib::Fatal(*k_, lib::kFileCutShort, failure);
}

void UserFileChange::stopWrittenOver(long record) {
    storing_.clear();
    pending_.clear();
    pendingBytes_.clear();
    lib::FileFailure failure;
    failure.operation = "Another program kept writing record " + std::to_string(record) + " of";
    failure.name = k_->ra.usersBbs();
    failure.hostPath = k_->con.hostPath(failure.name);
    failure.systemError = EBUSY;
    lib::Fatal(*k_, host::DosErrorFromErrno(EBUSY), failure);
}

void UserFileChange::storeBatchOrStop() {
    if (storeBatch()) return;
    // Without its journal a change could not be undone: it stops here, with
    // every record before this batch changed and journalled.
    const int err = journal_.systemError();
    lib::FileFailure failure;
    failure.operation = "Stopped the change after " + std::to_string(journal_.recordsWritten()) +
                        " journalled records: writing";
    failure.name = kJournalFile;
    failure.hostPath = JournalHostPath(*k_);
    failure.systemError = err;
    lib::Fatal(*k_, host::DosErrorFromErrno(err), failure);
}

void UserFileChange::storePending() {
    if (!pending_.empty()) storeBatchOrStop();
    // Cut short where no store reached past the new end: the records there
    // read as nobody's and were passed over, so nothing else would tell.
    // Asked once, while the file is open: end() stores again after the
    // close, when the handle may name another file.
    if (!sizeAtFirstWrite_) return;
    const long first = *sizeAtFirstWrite_;
    sizeAtFirstWrite_.reset();
    std::int32_t now = 0;
    lib::FileError err = 0;
    k_->files.FSIZE(file_.handle, now, err);
    if (err == 0 && now < first) stopCutShort(now / userbase::kRecordSize);
}

void UserFileChange::journalRecord(long record, std::string_view name, long offset, const std::uint8_t* oldBytes,
                                   const std::uint8_t* newBytes, int size) {
    journal_.record(record, name, offset, oldBytes, newBytes, size);
    if (journal_.batched() >= kBatchJournalBytes) journalWhole();
}

void UserFileChange::journalSizes(long long before, long long after) { journal_.sizes(before, after); }

void UserFileChange::journalWhole() {
    if (journal_.flush()) return;
    const int err = journal_.systemError();
    lib::FileFailure failure;
    failure.operation = "Stopped before the restore: writing";
    failure.name = kJournalFile;
    failure.hostPath = JournalHostPath(*k_);
    failure.systemError = err;
    lib::Fatal(*k_, host::DosErrorFromErrno(err), failure);
}

const userbase::UserFile& UserFileChange::openFile() {
    if (!heldFile_) heldFile_ = userbase::OpenUserFile(*k_, 2);
    return *heldFile_;
}

void UserFileChange::closeFile(CloseCheck check) {
    if (!heldFile_) return;
    storePending();
    userbase::UserFile file = *heldFile_;
    heldFile_.reset();
    if (check == CloseCheck::Checked) {
        userbase::CloseUserFile(*k_, file);
    } else {
        userbase::CloseUserFileUnchecked(*k_, file);
    }
}

namespace {

// "Record 12, Ann Able: on line 3" / "...: a node held its lock".
std::string SkippedInWords(const SkippedRecord& r) {
    return "Record " + std::to_string(r.record) + ", " + r.name + ": " +
           (r.why == SkippedRecord::Why::OnLine ? "on line " + std::to_string(r.line)
                                                : "a node held its lock for two seconds");
}

}  // namespace

bool UserFileChange::end(long count) {
    storePending();
    const bool whole = journal_.end(count, skippedCount_);
    lock_.reset();
    wholeFile_.reset();
    if (onScreen_ && skippedCount_ > 0) {
        std::vector<std::string> lines;
        for (const SkippedRecord& r : skipped_) lines.push_back(SkippedInWords(r));
        if (skippedCount_ > static_cast<long>(skipped_.size())) {
            lines.push_back("and " + std::to_string(skippedCount_ - static_cast<long>(skipped_.size())) + " more");
        }
        lines.push_back("");
        lines.push_back("The change was made to every other record; these stay as they were.");
        console::ShowMessageBox(*k_, std::to_string(skippedCount_) + (skippedCount_ == 1 ? " RECORD" : " RECORDS") +
                                         " LEFT ALONE", lines);
    }
    if (whole) return true;
    if (!onScreen_) return false;
    console::ShowMessageBox(*k_, "THE CHANGE JOURNAL IS NOT WHOLE",
                            {std::string(kJournalFile) + " could not be written to its end: this change was made, "
                             "but it cannot be undone from the journal."});
    return false;
}

}  // namespace kestrum::massedit
