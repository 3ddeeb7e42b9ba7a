/*
 * Marks duplicate users deleted and, for a merge, first folds the second record's counts and call
 * dates into the one kept. Reasons to refuse come before the first write: record numbers are
 * checked against the file, and a merge's sums are worked out in memory on copies of both records.
 * A merge then asks whether both records may be written, and touches neither unless both may.
 * Reads of whole records and all writes go through the caller's session; the file is closed here
 * on refusal as well as success, and the session is left for the caller to end.
 */
#include "massedit/merge_users.h"

#include <algorithm>
#include <cstring>

#include "massedit/criterion.h"
#include "userbase/field_table.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {

namespace {

namespace L = userbase::RecordLayout;

// `words` names the field in the refusal when its sum does not fit.
struct Summed {
    const userbase::RecordField* field;
    const char* words;
};
// The order matters when several sums are too large: the first in this table is the one reported.
constexpr Summed kSummed[] = {
    {&L::calls, "calls"},           {&L::uploads, "uploads"},          {&L::downloads, "downloads"},
    {&L::uploadsKb, "uploads (kB)"}, {&L::downloadsKb, "downloads (kB)"}, {&L::messagesPosted, "messages posted"},
};

// Low byte first, so the loop runs from the highest byte down: bytes 0x10, 0x27 give 0x27 * 256 +
// 0x10 = 10000.
unsigned long long Unsigned(const RecordBytesArray& r, const userbase::RecordField& f) {
    unsigned long long v = 0;
    for (int i = f.size - 1; i >= 0; --i) v = (v << 8) | r[static_cast<std::size_t>(f.offset + i)];
    return v;
}

// The reverse of Unsigned. Bits above the field's size are dropped without a word, so the caller
// must check the range first.
void PutUnsigned(RecordBytesArray& r, const userbase::RecordField& f, unsigned long long v) {
    for (int i = 0; i < f.size; ++i) r[static_cast<std::size_t>(f.offset + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Starts at the field's offset, so a text field's length byte is copied along with its characters.
void CopyField(RecordBytesArray& into, const RecordBytesArray& from, const userbase::RecordField& f) {
    std::copy_n(from.begin() + f.offset, f.size, into.begin() + f.offset);
}

// -1 stands for a date that cannot be read, and sorts before the real ones; `today` settles the
// century of a two-digit year.
long DateNumberIn(const RecordBytesArray& r, const userbase::RecordField& f, const host::Date& today) {
    const auto d = DateIn(RecordInMemory(r.data()), f.characters(), today);
    return d ? DateNumber(*d) : -1;
}

// The stored length is capped at the field's places, so a damaged length byte cannot read into the
// next field.
std::string TextIn(const RecordBytesArray& r, const userbase::RecordField& f) {
    const int length = std::min<int>(r[static_cast<std::size_t>(f.offset)], f.places());
    return std::string(reinterpret_cast<const char*>(r.data() + f.characters()), static_cast<std::size_t>(length));
}

const userbase::AttributeSwitch& Deleted() {
    return userbase::EditableNamed(userbase::EditKind::Switch, "deleted")->sw;
}

// Records count from 0: with 4 users, 0 to 3 are inside and 4 is not.
bool Inside(long users, long record) { return record >= 0 && record < users; }

RecordBytesArray ReadRecord(UserFileChange& session, const userbase::UserFile& file, long record) {
    RecordBytesArray r{};
    session.readAt(file, record, userbase::RecordOffset(record, 0), r.data(), static_cast<int>(r.size()));
    return r;
}

// The bytes between the first and the last that differ, as one write.
void WriteChanged(UserFileChange& session, const userbase::UserFile& file, long record, const RecordBytesArray& was,
                  const RecordBytesArray& now) {
    // Nothing is written, and so nothing journalled, when the two records are equal.
    const auto first = std::mismatch(was.begin(), was.end(), now.begin());
    if (first.first == was.end()) return;
    const auto last = std::mismatch(was.rbegin(), was.rend(), now.rbegin());
    const int from = static_cast<int>(first.first - was.begin());
    // One past the last differing byte. If bytes 10 and 21 differ, `from` is 10 and `to` is 22, so
    // 12 bytes are written.
    const int to = static_cast<int>(was.rend() - last.first);
    session.writeAt(file, record, userbase::RecordOffset(record, from), now.data() + from, to - from);
}

}  // namespace

std::variant<RecordBytesArray, std::string> MergedRecord(const RecordBytesArray& keep, const RecordBytesArray& drop,
                                                         const host::Date& today) {
    // Starting from a copy of `keep` is what leaves the fields not named below as they were.
    RecordBytesArray merged = keep;
    for (const Summed& s : kSummed) {
        // Added in 64 bits, so the sum itself cannot wrap before it is compared. For a two-byte
        // field the largest is 65535: 60000 + 5535 fits, 60000 + 5536 is refused.
        const unsigned long long sum = Unsigned(keep, *s.field) + Unsigned(drop, *s.field);
        const unsigned long long largest = (1ULL << (8 * s.field->size)) - 1;
        if (sum > largest) {
            return std::string(s.words) + " would be " + std::to_string(sum) + ", more than the " +
                   std::to_string(largest) + " the record holds";
        }
        PutUnsigned(merged, *s.field, sum);
    }
    // The earlier first call; a date that cannot be read never wins.
    const long keepFirst = DateNumberIn(keep, L::firstDate, today);
    const long dropFirst = DateNumberIn(drop, L::firstDate, today);
    // Both -1 cases need their own test, since -1 would otherwise pass for the earliest date. On
    // equal dates `keep` has its own already.
    if (dropFirst >= 0 && (keepFirst < 0 || dropFirst < keepFirst)) CopyField(merged, drop, L::firstDate);
    // The later last call, with its time.
    const long keepLast = DateNumberIn(keep, L::lastDate, today);
    const long dropLast = DateNumberIn(drop, L::lastDate, today);
    // An unreadable `keep` date is -1 and loses to a readable one. On the same day the times are
    // compared as text, which orders "23:15" after "10:00".
    const bool dropLater = dropLast > keepLast || (dropLast == keepLast && dropLast >= 0 &&
                                                   TextIn(drop, L::lastTime) > TextIn(keep, L::lastTime));
    if (dropLast >= 0 && dropLater) {
        // Date and time move together, so the time never belongs to another day's call.
        CopyField(merged, drop, L::lastDate);
        CopyField(merged, drop, L::lastTime);
    }
    return merged;
}

std::string DeleteRefusal(long users, const std::vector<long>& records) {
    if (records.empty()) return "no record given";
    for (long r : records) {
        if (!Inside(users, r)) {
            return "record " + std::to_string(r) + " is not in the user file (records 0 to " + std::to_string(users - 1) +
                   ")";
        }
    }
    return "";
}

// The range comes first: whether the kept user is deleted means nothing for a record outside the
// file.
std::string MergeRefusal(long users, long keep, long drop, bool keepDeleted) {
    if (const std::string why = DeleteRefusal(users, {keep, drop}); !why.empty()) return why;
    if (keep == drop) return "a user cannot be merged into themselves (record " + std::to_string(keep) + " twice)";
    if (keepDeleted) return "record " + std::to_string(keep) + ", the user kept, is deleted";
    return "";
}

ActedOn DeleteUsers(Kestrum& k, UserFileChange& session, const std::vector<long>& records) {
    ActedOn acted;
    const userbase::UserFile& file = session.openFile();
    acted.refused = DeleteRefusal(userbase::UserCount(k, file), records);
    const userbase::AttributeSwitch deleted = Deleted();
    // The whole list was checked above, so one bad number stops the loop before its first pass and
    // no user is deleted.
    for (std::size_t i = 0; acted.refused.empty() && i < records.size(); ++i) {
        k.safePoint();
        const long at = userbase::RecordOffset(records[i], deleted.offset);
        if ((userbase::ReadByte(k, file, at) & deleted.mask) != 0) continue;
        // A record the session did not write is neither counted nor listed in `written`.
        if (!session.writeBitsAt(file, records[i], at, deleted.mask, 0)) continue;
        ++acted.changed;
        acted.written.push_back(records[i]);
    }
    session.closeFile(CloseCheck::Checked);
    return acted;
}

namespace {

// Half a merge would count the second user's calls twice: a caller's
// record on line, or one a node holds locked, leaves both alone. Each is
// asked of both records, so each one left alone is told.
bool BothWritable(UserFileChange& session, const userbase::UserFile& file, long keep, long drop) {
    const bool keepOnLine = session.leftAlone(file, keep);
    const bool dropOnLine = session.leftAlone(file, drop);
    // The node locks below are asked only when neither user is on line.
    if (keepOnLine || dropOnLine) return false;
    const bool keepHeld = session.heldByANode(file, keep);
    const bool dropHeld = session.heldByANode(file, drop);
    return !keepHeld && !dropHeld;
}

}  // namespace

ActedOn MergeUsers(Kestrum& k, UserFileChange& session, long keep, long drop, const host::Date& today) {
    ActedOn acted;
    const userbase::UserFile& file = session.openFile();
    const long users = userbase::UserCount(k, file);
    const userbase::AttributeSwitch deleted = Deleted();
    const bool inside = Inside(users, keep) && Inside(users, drop);
    // A record outside the file is not read. The zeros used instead are never looked at, since the
    // refusal below tests `inside` first.
    const RecordBytesArray kept = inside ? ReadRecord(session, file, keep) : RecordBytesArray{};
    acted.refused = MergeRefusal(users, keep, drop, inside && (kept[deleted.offset] & deleted.mask) != 0);
    if (acted.refused.empty()) {
        const RecordBytesArray dropped = ReadRecord(session, file, drop);
        auto merged = MergedRecord(kept, dropped, today);
        if (auto* why = std::get_if<std::string>(&merged)) {
            acted.refused = *why;
        } else if (BothWritable(session, file, keep, drop)) {
            WriteChanged(session, file, keep, kept, std::get<RecordBytesArray>(merged));
            // Sets the one bit and clears none, so the second user's other attributes stand.
            session.writeBitsAt(file, drop, userbase::RecordOffset(drop, deleted.offset), deleted.mask, 0);
            acted.changed = 2;
        }
    }
    // When the two records were left alone, `refused` stays empty and `changed` stays 0; the
    // caller tells that apart from a refusal by the empty text.
    session.closeFile(CloseCheck::Checked);
    return acted;
}

}  // namespace kestrum::massedit
