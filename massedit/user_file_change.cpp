#include "massedit/user_file_change.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include "console/ui/message_box.h"
#include "host/dos_error.h"
#include "lib/fatal.h"
#include "massedit/journal_files.h"
#include "userbase/callers_online.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

bool CallersAllowWrite(Kestrum& k) {
    const userbase::CallersOnline online = userbase::ReadCallersOnline(k);
    if (!online.readable()) {
        console::ShowMessageBox(k, "WHO IS ON LINE IS NOT KNOWN",
                                {online.problem + ", so KESTRUM cannot tell whether a caller is on line.", "",
                                 k.ra.usersBbs() + " has not been touched."});
        return false;
    }
    if (online.callers.empty()) return true;
    std::vector<std::string> lines;
    for (const auto& caller : online.callers) lines.push_back("Line " + std::to_string(caller.line) + ": " + caller.name);
    lines.push_back("");
    lines.push_back("RemoteAccess writes a caller's record back when the caller logs off, which would undo this "
                    "change for them. Best wait until nobody is on line.");
    return console::AskInMessageBox(k, "CALLERS ON LINE", lines, "Write to USERS.BBS anyway (y/N)?");
}

std::optional<UserFileChange> UserFileChange::Begin(Kestrum& k, const std::string& description) {
    std::string problem;
    auto lock = userbase::WriterLock::Take(k, problem);
    if (!lock) {
        console::ShowMessageBox(k, "ANOTHER KESTRUM IS WRITING",
                                {problem + ".", "", "Try again once it has finished. " + k.ra.usersBbs() +
                                                        " has not been touched."});
        return std::nullopt;
    }
    if (!CallersAllowWrite(k)) return std::nullopt;
    auto journal = ChangeJournal::Begin(k, description);
    if (!journal) {
        const int err = errno;
        console::ShowMessageBox(k, "THE CHANGE JOURNAL CANNOT BE WRITTEN",
                                {std::string("KESTRUM keeps every change in ") + kJournalFile + " in " +
                                     StateFolder(k) + ", and cannot write it there.",
                                 JournalNotWritable(k, err) + ".", "", k.ra.usersBbs() + " has not been touched."});
        return std::nullopt;
    }
    return UserFileChange(k, std::move(*journal), true, std::move(*lock));
}

std::optional<UserFileChange> UserFileChange::BeginCleared(Kestrum& k, const std::string& description,
                                                           std::optional<userbase::WriterLock> lock) {
    if (!lock) {
        std::string problem;
        auto taken = userbase::WriterLock::Take(k, problem);
        if (!taken) return std::nullopt;
        lock.emplace(std::move(*taken));
    }
    auto journal = ChangeJournal::Begin(k, description);
    if (!journal) return std::nullopt;
    return UserFileChange(k, std::move(*journal), false, std::move(*lock));
}

namespace {

// A batch is stored once its journal lines are synced: large enough that a
// change of every user syncs a few times, not once a record.
constexpr std::size_t kBatchJournalBytes = 1 << 20;
constexpr std::size_t kBatchWrites = 16384;

}  // namespace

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

void UserFileChange::write(const userbase::UserFile& file, long record, int field, const std::uint8_t* bytes,
                           int size) {
    writeAt(file, record, userbase::RecordOffset(record, field), bytes, size);
}

bool UserFileChange::overlapsPending(long record, long at, int size) const {
    // The writes of one record follow each other; an earlier record's writes
    // cannot overlap this record's bytes.
    for (auto it = pending_.rbegin(); it != pending_.rend() && it->record == record; ++it) {
        if (it->offset < at + size && at < it->offset + it->size) return true;
    }
    for (const PendingWrite& w : pending_) {
        if (w.record == record) return true;  // written before, with others between: be safe
    }
    return false;
}

void UserFileChange::readAt(const userbase::UserFile& file, long record, long at, std::uint8_t* into, int size) {
    if (!pending_.empty() && overlapsPending(record, at, size)) storeBatchOrStop();
    userbase::ReadBytes(*k_, file, at, into, size);
}

void UserFileChange::writeAt(const userbase::UserFile& file, long record, long at, const std::uint8_t* bytes,
                             int size) {
    size = std::min(size, kLargestWrite);
    if (!pending_.empty() && file.handle != file_.handle) storeBatchOrStop();
    file_ = file;
    std::uint8_t old[kLargestWrite] = {};
    readAt(file, record, at, old, size);
    // Bytes written back as they stood change nothing: the journal keeps
    // only what a change really changed, which is what an undo puts back.
    if (!std::equal(old, old + size, bytes)) {
        journal_.record(record,
                        userbase::NameText(*k_, file, userbase::RecordOffset(record, userbase::UserRecord::name)), at,
                        old, bytes, size);
    }
    PendingWrite w;
    w.record = record;
    w.offset = at;
    w.size = size;
    std::copy(bytes, bytes + size, w.bytes);
    pending_.push_back(w);
    if (pending_.size() >= kBatchWrites || journal_.batched() >= kBatchJournalBytes) storeBatchOrStop();
}

bool UserFileChange::storeBatch() {
    if (!journal_.flush()) {
        pending_.clear();
        return false;
    }
    for (const PendingWrite& w : pending_) userbase::WriteBytes(*k_, file_, w.offset, w.bytes, w.size);
    pending_.clear();
    return true;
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
}

bool UserFileChange::end(long count) {
    storePending();
    const bool whole = journal_.end(count);
    lock_.reset();
    if (whole) return true;
    if (!onScreen_) return false;
    console::ShowMessageBox(*k_, "THE CHANGE JOURNAL IS NOT WHOLE",
                            {std::string(kJournalFile) + " could not be written to its end: this change was made, "
                             "but it cannot be undone from the journal."});
    return false;
}

}  // namespace kestrum::massedit
