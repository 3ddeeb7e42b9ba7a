// The change journal, KESTRUM.LOG in the working folder: every write the
// program makes to the user file, told as it goes. A change is a BEGIN
// line (when, and what was chosen), one line per changed record (its
// number, the user's name, the offset, the old and the new bytes in hex)
// and an END line with the count. A change cut short (a signal, a fatal
// error) has no END line. CR LF text, appended; flushed at the END.
//
//   2026-12-22 08:25:30 BEGIN #3 security equal to 10: credits = 500
//   RECORD 12 OFFSET 12632 OLD 00000000 NEW F4010000 NAME Ann Able
//   2026-12-22 08:25:31 END #3 1 record changed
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

namespace kestrum::massedit {

constexpr const char* kJournalFile = "KESTRUM.LOG";
// How a restore's change begins its description.
constexpr const char* kRestoreDescription = "restore of USERS.BBS from ";

struct JournalledRecord {
    long record = 0;
    long offset = 0;
    std::vector<std::uint8_t> oldBytes;
    std::vector<std::uint8_t> newBytes;
};

// A change as the journal holds it.
struct JournalledChange {
    int id = 0;
    std::string begun;  // the BEGIN line's "2026-12-22 08:25:30"
    std::string description;
    long count = 0;
    bool closed = false;
    std::optional<int> undoes;  // the change this one undid
    std::vector<JournalledRecord> records;
};

class ChangeJournal {
public:
    // Appends the BEGIN line and flushes it; nothing when the journal
    // cannot be written (the change must then not be made).
    static std::optional<ChangeJournal> Begin(Kestrum& k, std::string_view description);
    ~ChangeJournal();
    ChangeJournal(ChangeJournal&& other) noexcept;
    ChangeJournal& operator=(ChangeJournal&&) = delete;
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    int id() const { return id_; }
    void record(long record, std::string_view name, long offset, const std::uint8_t* oldBytes,
                const std::uint8_t* newBytes, int size);
    // The END line, flushed to disk. False when the journal could not be
    // written whole.
    bool end(long count);

private:
    ChangeJournal(Kestrum& k, std::FILE* file, int id) : k_(&k), file_(file), id_(id) {}
    Kestrum* k_;
    std::FILE* file_;
    int id_;
    bool failed_ = false;
};

// Every change in the journal, oldest first; a journal that is missing
// gives none, and lines that are not the journal's own are passed over.
// Which changes' RECORD lines are read into `records`: a journal holds a
// line for every record ever written, most of it needed by nobody.
constexpr int kAllRecords = -1;
constexpr int kNoRecords = 0;
std::vector<JournalledChange> ReadJournal(Kestrum& k, int recordsOf = kAllRecords);

// The newest closed change that is not an undo and was not undone; nothing
// when that is a restore, which the journal holds no records of (a change
// before it was written over by the restore).
std::optional<JournalledChange> LastUndoableChange(Kestrum& k);

}  // namespace kestrum::massedit
