// One change of USERS.BBS as a unit the sysop can trust: made only after
// the guard against callers on line, and told in the change journal before
// the first record is written and as each one is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/context.h"
#include "massedit/change_journal.h"
#include "userbase/user_file.h"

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
    // For a caller without a screen that has looked at who is on line itself
    // (the command line): the journal's BEGIN line only. Nothing is drawn;
    // nothing when the journal cannot be written, and end() gives whether
    // the journal is whole instead of saying it.
    static std::optional<UserFileChange> BeginCleared(Kestrum& k, const std::string& description);

    // `size` bytes at `field` of the record, written as one write after
    // their old value went to the journal (when they differ from it).
    void write(const userbase::UserFile& file, long record, int field, const std::uint8_t* bytes, int size);
    // The same at an offset in the file (inside `record`).
    void writeAt(const userbase::UserFile& file, long record, long offset, const std::uint8_t* bytes, int size);
    // The journal's END line. A journal that could not be written whole is
    // said on the screen: the change itself stands. False then.
    bool end(long count);
    int id() const { return journal_.id(); }

private:
    UserFileChange(Kestrum& k, ChangeJournal journal, bool onScreen)
        : k_(&k), journal_(std::move(journal)), onScreen_(onScreen) {}
    Kestrum* k_;
    ChangeJournal journal_;
    bool onScreen_;
};

}  // namespace kestrum::massedit
