// The rule of a check of each user by itself: it examines one whole record
// at a time, in record order, and says which of the check's fields hold a
// finding; only a finding that is handed on is then put into words. A rule
// that reads other files besides may find something of a file as a whole,
// handed on before the first user.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "console/text.h"
#include "userbase/user_record.h"

namespace kestrum::checks {

using RecordBytes = std::span<const std::uint8_t, userbase::kRecordSize>;

// A finding in words: the value the command line prints, the label of the
// report's entry.
struct FindingWords {
    text::Text value;
    text::Text label;
};

// A finding of a file as a whole, of no user: the report names the file
// where an entry names the user.
struct FileFinding {
    int field = 0;
    text::Text file;
    FindingWords words;
};

class UserRule {
public:
    virtual ~UserRule() = default;
    virtual void FileFindings(const std::function<void(const FileFinding&)>& take) { (void)take; }
    // Called for the users in order, each once: bit f, field f holds a
    // finding. (Of a check that tests characters, the users whose marks a
    // shared read made already are left out.)
    virtual unsigned Examine(long user, RecordBytes record) = 0;
    // A finding of the user examined last.
    virtual FindingWords Describe(long user, RecordBytes record, int field) const = 0;
};

}  // namespace kestrum::checks
