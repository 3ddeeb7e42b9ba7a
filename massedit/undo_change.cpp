/*
 * Puts the old bytes of a journalled change back through a UserFileChange, so the undo passes the
 * same guard and is journalled like any other change. UndoChange begins it, lets PutBackChange do
 * the writes and ends it with the number put back, leaving out those left alone.
 */
#include "massedit/undo_change.h"

#include <algorithm>

#include "massedit/user_file_change.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::massedit {

std::string UndoDescription(const JournalledChange& change) {
    return "undo #" + std::to_string(change.id) + " " + change.description;
}

std::optional<UndoOutcome> UndoChange(Kestrum& k, const JournalledChange& change) {
    auto undo = UserFileChange::Begin(k, UndoDescription(change));
    if (!undo) return std::nullopt;
    const UndoOutcome outcome = PutBackChange(k, change, *undo);
    undo->end(outcome.putBack);
    return outcome;
}

// Take a field changed from 10 to 20 and then to 30. Backwards, the undo finds 30 and writes 20,
// then finds 20 and writes 10. Forwards, the first entry would expect 20, find 30 and be left
// alone.
UndoOutcome PutBackChange(Kestrum& k, const JournalledChange& change, UserFileChange& undo) {
    UndoOutcome outcome;
    userbase::UserFile file = userbase::OpenUserFile(k, 2);
    const long users = userbase::UserCount(k, file);
    // Newest write first, so a record written twice ends as it first was.
    for (auto it = change.records.rbegin(); it != change.records.rend(); ++it) {
        k.safePoint();
        const JournalledRecord& r = *it;
        const int size = static_cast<int>(r.newBytes.size());
        // The bytes must lie within one existing record and be no more than writeAt takes at once.
        const bool inside = size >= 1 && size <= kLargestWrite && r.record < users && r.offset >= userbase::RecordOffset(r.record, 0) &&
                            r.offset + size <= userbase::RecordOffset(r.record + 1, 0);
        std::vector<std::uint8_t> now(r.newBytes.size());
        if (inside) userbase::ReadBytes(k, file, r.offset, now.data(), size);
        // An entry that is not inside was never read, so it is refused before its bytes are
        // compared.
        if (!inside || now != r.newBytes) {
            ++outcome.leftAlone;
            continue;
        }
        undo.writeAt(file, r.record, r.offset, r.oldBytes.data(), size);
        ++outcome.putBack;
    }
    userbase::CloseUserFile(k, file);
    return outcome;
}

}  // namespace kestrum::massedit
