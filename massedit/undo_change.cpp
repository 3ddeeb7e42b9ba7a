#include "massedit/undo_change.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "console/ui/message_box.h"
#include "massedit/index_rebuild.h"
#include "massedit/file_set.h"
#include "massedit/restore_journal.h"
#include "massedit/user_edit.h"
#include "massedit/write_gate.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

namespace {

bool Inside(const JournalledRecord& r, long users) {
    const auto size = static_cast<long>(r.newBytes.size());
    return size >= 1 && size <= kLargestWrite && r.record < users &&
           r.offset >= userbase::RecordOffset(r.record, 0) && r.offset + size <= userbase::RecordOffset(r.record + 1, 0);
}

// A line that wrote the name itself names the user as they were before
// it (the user editor's rename): the record is theirs while its name is
// still what the line wrote.
bool WroteName(Kestrum& k, const userbase::UserFile& file, const JournalledRecord& r) {
    if (r.offset != userbase::RecordOffset(r.record, userbase::UserRecord::name)) return false;
    std::vector<std::uint8_t> now(r.newBytes.size());
    userbase::ReadBytes(k, file, r.offset, now.data(), static_cast<int>(now.size()));
    return now == r.newBytes;
}

bool SameUser(Kestrum& k, const userbase::UserFile& file, const JournalledRecord& r) {
    return userbase::NameText(k, file, userbase::RecordOffset(r.record, userbase::UserRecord::name)) == r.name ||
           WroteName(k, file, r);
}

// A change of the user editor: its records, and the user's index entry
// rewritten in step (a FILE line).
bool RecordsWithIndex(const JournalledChange& change) { return !change.files.empty() && !change.records.empty(); }

UndoOutcome PutBackRecords(Kestrum& k, const JournalledChange& change, UserFileChange& undo);

}  // namespace

std::string UndoDescription(const JournalledChange& change) {
    return "undo #" + std::to_string(change.id) + " " + change.description;
}

UndoCheck CheckUndo(Kestrum& k, const JournalledChange& change) {
    UndoCheck check;
    // A restore wrote the file whole: its undo asks the file's length
    // instead, and puts back bytes, not users.
    if (RestoreWithRecords(change) || (!change.files.empty() && !RecordsWithIndex(change))) return check;
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    const long users = userbase::UserCount(k, file);
    for (const JournalledRecord& r : change.records) {
        k.safePoint();
        ++check.records;
        if (!Inside(r, users) || !SameUser(k, file, r)) ++check.otherUser;
    }
    userbase::CloseUserFile(k, file);
    return check;
}

std::string ReorderedInWords(Kestrum& k, const UndoCheck& check) {
    return std::to_string(check.otherUser) + " of the change's " + std::to_string(check.records) +
           " records now hold other users or are gone: the user base was reordered since (a pack?), and an undo "
           "would write other users' old values. " + k.ra.usersBbs() + " has not been touched";
}

std::optional<UndoOutcome> UndoChange(Kestrum& k, const JournalledChange& change) {
    const UndoCheck check = CheckUndo(k, change);
    if (check.reordered()) {
        console::ShowMessageBox(k, "NOT UNDONE", {ReorderedInWords(k, check) + "."});
        return std::nullopt;
    }
    auto undo = OpenWriteOnScreen(k, UndoDescription(change));
    if (!undo) return std::nullopt;
    const UndoOutcome outcome = PutBackChange(k, change, *undo);
    undo->end(outcome.putBack);
    if (!outcome.refused.empty()) {
        console::ShowMessageBox(k, "NOT UNDONE", {outcome.refused + "."});
        return std::nullopt;
    }
    if (SetsPassword(change.description)) console::ShowMessageBox(k, "PASSWORD", {std::string(kPasswordStays) + "."});
    return outcome;
}

UndoOutcome PutBackChange(Kestrum& k, const JournalledChange& change, UserFileChange& undo) {
    if (RestoreWithRecords(change)) return PutBackRestore(k, change, undo);
    if (ReplacedAFileSet(change)) return PutBackFileSet(k, change, undo);
    if (!change.files.empty() && !RecordsWithIndex(change)) return PutBackIndex(k, change, undo);
    UndoOutcome outcome = PutBackRecords(k, change, undo);
    if (RecordsWithIndex(change) && outcome.refused.empty()) {
        const UndoOutcome index = PutBackIndex(k, change, undo);
        outcome.putBack += index.putBack;
        outcome.neverWritten += index.neverWritten;
        outcome.refused = index.refused;
    }
    return outcome;
}

namespace {

UndoOutcome PutBackRecords(Kestrum& k, const JournalledChange& change, UserFileChange& undo) {
    UndoOutcome outcome;
    const userbase::UserFile& file = undo.openFile();
    const long users = userbase::UserCount(k, file);
    // The old bytes of the newest line at each place seen so far: an older
    // line there whose new bytes are not those was never stored (a bit
    // write journalled again because another program wrote the byte
    // meanwhile), and is not a change since.
    std::unordered_map<long, std::vector<std::uint8_t>> newerOld;
    // Newest write first, so a record written twice ends as it first was.
    for (auto it = change.records.rbegin(); it != change.records.rend(); ++it) {
        k.safePoint();
        const JournalledRecord& r = *it;
        const int size = static_cast<int>(r.newBytes.size());
        if (!Inside(r, users) || !SameUser(k, file, r)) {
            ++outcome.otherUser;
            continue;
        }
        const auto newer = newerOld.find(r.offset);
        const bool superseded = newer != newerOld.end() && newer->second.size() == r.newBytes.size() &&
                                newer->second != r.newBytes;
        newerOld[r.offset] = r.oldBytes;
        if (superseded) {
            ++outcome.neverWritten;
            continue;
        }
        std::vector<std::uint8_t> now(r.newBytes.size());
        undo.readAt(file, r.record, r.offset, now.data(), size);
        if (now == r.oldBytes) {
            ++outcome.neverWritten;
        } else if (now != r.newBytes) {
            ++outcome.leftAlone;
        } else if (undo.writeAt(file, r.record, r.offset, r.oldBytes.data(), size)) {
            // A caller's record on line, or one a node holds, is told by
            // the change itself, and not put back.
            ++outcome.putBack;
        }
    }
    undo.closeFile(CloseCheck::Checked);
    return outcome;
}

}  // namespace

}  // namespace kestrum::massedit
