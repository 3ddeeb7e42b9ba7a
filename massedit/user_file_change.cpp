#include "massedit/user_file_change.h"

#include <algorithm>
#include <vector>

#include "console/ui/message_box.h"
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
    if (!CallersAllowWrite(k)) return std::nullopt;
    auto journal = ChangeJournal::Begin(k, description);
    if (!journal) {
        console::ShowMessageBox(k, "THE CHANGE JOURNAL CANNOT BE WRITTEN",
                                {std::string("KESTRUM keeps every change in ") + kJournalFile +
                                     " in the working folder, and cannot write it there.",
                                 "", k.ra.usersBbs() + " has not been touched."});
        return std::nullopt;
    }
    return UserFileChange(k, std::move(*journal), true);
}

std::optional<UserFileChange> UserFileChange::BeginCleared(Kestrum& k, const std::string& description) {
    auto journal = ChangeJournal::Begin(k, description);
    if (!journal) return std::nullopt;
    return UserFileChange(k, std::move(*journal), false);
}

void UserFileChange::write(const userbase::UserFile& file, long record, int field, const std::uint8_t* bytes,
                           int size) {
    writeAt(file, record, userbase::RecordOffset(record, field), bytes, size);
}

void UserFileChange::writeAt(const userbase::UserFile& file, long record, long at, const std::uint8_t* bytes,
                             int size) {
    size = std::min(size, kLargestWrite);
    std::uint8_t old[kLargestWrite] = {};
    userbase::ReadBytes(*k_, file, at, old, size);
    // Bytes written back as they stood change nothing: the journal keeps
    // only what a change really changed, which is what an undo puts back.
    if (!std::equal(old, old + size, bytes)) {
        journal_.record(record,
                        userbase::NameText(*k_, file, userbase::RecordOffset(record, userbase::UserRecord::name)), at,
                        old, bytes, size);
    }
    userbase::WriteBytes(*k_, file, at, bytes, size);
}

bool UserFileChange::end(long count) {
    if (journal_.end(count)) return true;
    if (!onScreen_) return false;
    console::ShowMessageBox(*k_, "THE CHANGE JOURNAL IS NOT WHOLE",
                            {std::string(kJournalFile) + " could not be written to its end: this change was made, "
                             "but it cannot be undone from the journal."});
    return false;
}

}  // namespace kestrum::massedit
