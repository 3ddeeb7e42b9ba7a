// The change journal, KESTRUM.LOG in the working folder: every write the
// program makes to the user file, told before it is made. A change is a
// BEGIN line (when, and what was chosen), one line per changed record (its
// number, the user's name as the change left the record, the offset, the
// old and the new bytes in hex) and an END line with the count. A change
// cut short (a signal, a kill, a fatal error) has no END line. CR LF text,
// appended, always on a line of its own.
//
//   2026-12-22 08:25:30 BEGIN #3 security equal to 10: credits = 500
//   RECORD 12 OFFSET 12632 OLD 00000000 NEW F4010000 NAME Ann Able
//   2026-12-22 08:25:31 END #3 1 record changed (BEGIN at 0, 1 line)
//
// A restore, which writes the file whole, also has a SIZE line with the
// file's length before and after it.
//
// The END line names where its BEGIN stands and how many RECORD lines lie
// between, so a listing of the changes jumps from END to BEGIN instead of
// reading every record ever written.
//
// Write-ahead: RECORD lines are gathered in a batch that reaches the disk
// (written and synced) before any of its bytes are stored in the user file,
// so a record changed always has its line, whenever the run is killed.
//
// An undo is a change of its own whose description starts "undo #N"; a
// change that was undone is not offered again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/context.h"
#include "massedit/new_file.h"

namespace kestrum::massedit {

constexpr const char* kJournalFile = "KESTRUM.LOG";
// How a restore's change begins its description.
constexpr const char* kRestoreDescription = "restore of USERS.BBS from ";

struct JournalledRecord {
    long record = 0;
    long offset = 0;
    std::vector<std::uint8_t> oldBytes;
    std::vector<std::uint8_t> newBytes;
    std::string name;  // the user's, as the journal line names them
};

// A change as the journal holds it.
struct JournalledChange {
    int id = 0;
    std::string begun;  // the BEGIN line's "2026-12-22 08:25:30"
    std::string description;
    long count = 0;
    bool closed = false;  // false: cut short, its END line never written
    std::optional<int> undoes;  // the change this one undid
    long recordLines = 0;       // RECORD lines read, whether kept or not
    long unreadableLines = 0;   // lines inside it that are not the journal's
    long skippedLines = 0;      // SKIPPED lines: records it left alone
    // Records its END line says it left alone (callers on line, records a
    // node held locked): an undo that left some has more to put back.
    long leftAlone = 0;
    // A restore's SIZE line: the user file's length before and after it.
    std::optional<long long> sizeBefore;
    std::optional<long long> sizeAfter;
    // The FILE lines': each file the change wrote whole, and where the old
    // one is kept.
    struct FileWritten {
        std::string name;
        long long size = 0;
        std::uint64_t hash = 0;
        HashKind kind = HashKind::Xxh3;
        std::string copy;
    };
    std::vector<FileWritten> files;
    std::vector<JournalledRecord> records;
};

class ChangeJournal {
public:
    // Appends the BEGIN line, on a line of its own, and syncs it; nothing
    // when the journal cannot be written (the change must then not be
    // made), with errno telling why.
    static std::optional<ChangeJournal> Begin(Kestrum& k, std::string_view description);
    ~ChangeJournal();
    ChangeJournal(ChangeJournal&& other) noexcept;
    ChangeJournal& operator=(ChangeJournal&&) = delete;
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    int id() const { return id_; }
    // Adds a RECORD line to the batch; nothing reaches the file before
    // flush().
    void record(long record, std::string_view name, long offset, const std::uint8_t* oldBytes,
                const std::uint8_t* newBytes, int size);
    // A SIZE line: the user file's length before and after a change that
    // wrote it whole (a restore), whose RECORD lines hold only the records
    // it changed. Past its end a file counts as zero bytes, so a record a
    // restore added or removed is a line of the same length either way.
    void sizes(long long before, long long after);
    // A FILE line: a file of the user base that the change wrote whole (a
    // rebuilt index, a pack's files), its length and XXH3, and the kept copy
    // of the file it replaced.
    void fileWritten(std::string_view name, long long size, std::uint64_t hash, std::string_view copy);
    // A MAP line of a pack: records `first` to `last` became `to` onwards.
    void recordsMoved(long first, long last, long to);
    // A SKIPPED line: a record the change left alone, and why ("ON LINE
    // 3": its caller is on line 3; "LOCKED": a node held its lock).
    void skipped(long record, std::string_view why, std::string_view name);
    // The batch's bytes, for a caller that flushes at a size.
    std::size_t batched() const { return batch_.size(); }
    // Writes the batch and syncs it. False when it could not (systemError()
    // says why): from then on the journal takes nothing more.
    bool flush();
    // The batch, then the END line, synced. False when the journal could not
    // be written whole.
    bool end(long count, long leftAlone = 0);
    int systemError() const { return systemError_; }
    // The RECORD lines on disk so far.
    long recordsWritten() const { return recordsWritten_; }

private:
    ChangeJournal(Kestrum& k, int fd, int id) : k_(&k), fd_(fd), id_(id) {}
    bool append(std::string_view bytes);
    Kestrum* k_;
    int fd_;
    int id_;
    std::string batch_;
    long batchedRecords_ = 0;
    long recordsWritten_ = 0;
    long long begunAt_ = 0;  // where the BEGIN line starts, which the END line names
    bool failed_ = false;
    int systemError_ = 0;
};

// Every change in the journal, oldest first; a journal that is missing
// gives none. Lines that are not the journal's own are counted in the
// change they stand in; a BEGIN glued to the end of a line cut short by a
// kill is still found.
// Which changes' RECORD lines are read into `records`: a journal holds a
// line for every record ever written, most of it needed by nobody.
constexpr int kAllRecords = -1;
constexpr int kNoRecords = 0;
std::vector<JournalledChange> ReadJournal(Kestrum& k, int recordsOf = kAllRecords);

// Why ChangeJournal::Begin just failed, in words: what JournalProblem says
// of the file, else the system's reason (`err`, the errno Begin left).
std::string JournalNotWritable(Kestrum& k, int err);

// "3 records" for a change that ended, "cut short: 3 records written" for
// one that did not.
std::string ChangeSize(const JournalledChange& change);

// Why the journal cannot be read, in words (not a regular file, not
// readable, not text of the journal's own); nothing when it can, or when
// there is none yet.
std::optional<std::string> JournalProblem(Kestrum& k);

// The newest change that is not an undo and was not undone, closed or cut
// short (an older one is never offered past it); nothing when that is a
// restore an earlier version journalled without its records (a change
// before it was written over by the restore).
std::optional<JournalledChange> LastUndoableChange(Kestrum& k);

}  // namespace kestrum::massedit
