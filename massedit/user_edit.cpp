/*
 * Turns an edited copy of one user's record into a plan, then carries that plan out through an
 * open write session. The plan compares the before and after images field by field, words the
 * change, and keeps the first reason found against it; planning writes nothing. Saving reads the
 * record again, because the file may have moved since the plan was made, then replaces the index,
 * and after it stores the name, the other fields, the flag bits and the password, in that order.
 * Refusals travel as strings, an empty one meaning go on. Names are compared in folded form
 * throughout, so letter case alone does not make another user.
 */
#include "massedit/user_edit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>

#include "host/descriptor.h"
#include "host/error_words.h"
#include "host/file_io.h"
#include "lib/dated_backups.h"
#include "massedit/index_rebuild.h"
#include "massedit/new_file.h"
#include "massedit/user_search.h"
#include "userbase/callers_online.h"
#include "userbase/user_file.h"

namespace kestrum::massedit {

namespace {

namespace L = userbase::RecordLayout;

using Entry = std::array<std::uint8_t, static_cast<std::size_t>(userbase::kIndexEntrySize)>;

// The name as the BBS configuration gives it, used in messages; the system calls take the host
// path made from it below.
std::string IndexName(Kestrum& k) { return k.ra.userBase + kIndexFile; }
std::string IndexHost(Kestrum& k) { return k.con.hostPath(IndexName(k)); }

std::string NameOf(const UserRecordBytes& r) { return PrintableText(userbase::TextOf(r.data(), L::name)); }

// The names compared as the index compares them.
std::string Folded(std::string_view name) { return userbase::IndexForm(name, userbase::IndexCasing::Cp437); }

// Text is quoted so that an empty value or spaces at its ends can be seen in the description.
std::string Shown(const UserRecordBytes& r, const FormField& f) {
    const std::string value = PrintableText(ShownValue(r.data(), f));
    return f.kind == FormKind::Text ? "\"" + value + "\"" : value;
}

// A flag or switch has two states, so its new one tells the old; other fields need both values, as
// in "security 10 -> 20".
std::string ChangeWords(const UserEdit& edit, const FormField& f) {
    if (f.kind == FormKind::Flag) return "flag " + FormFieldName(f) + " " + ShownValue(edit.after.data(), f);
    if (f.kind == FormKind::Switch) return FormFieldName(f) + " " + ShownValue(edit.after.data(), f);
    return FormFieldName(f) + " " + Shown(edit.before, f) + " -> " + Shown(edit.after, f);
}

struct IndexLook {
    IndexState state = IndexState::Whole;
    long entries = 0;
};

// Sorts the index file into one of the four states by its type, links and size alone; no entry is
// read. The count is filled in before the tests because the refusal in PlanUserEdit quotes it.
IndexLook LookAtIndex(Kestrum& k, long users) {
    IndexLook look;
    struct stat st {};
    // lstat, not stat: a symbolic link is then seen as itself and fails the regular-file test. The
    // index is later replaced by a rename, which would put a plain file where the link was.
    if (::lstat(IndexHost(k).c_str(), &st) != 0) {
        look.state = IndexState::Missing;
        return look;
    }
    look.entries = static_cast<long>(st.st_size / userbase::kIndexEntrySize);
    // A second hard link counts as unusable because a rename changes one name and leaves the other
    // on the old contents. The remainder is tested before the count, so a file with a torn last
    // entry is Unusable even when it also has too few entries.
    if (!S_ISREG(st.st_mode) || st.st_nlink > 1 || st.st_size % userbase::kIndexEntrySize != 0 ||
        look.entries > users) {
        look.state = IndexState::Unusable;
    } else if (look.entries < users) {
        look.state = IndexState::Short;
    }
    return look;
}

std::optional<userbase::IndexEntry> StoredEntry(Kestrum& k, long record) {
    // O_NONBLOCK keeps the open from waiting should the name turn out to be a pipe.
    const host::Descriptor index(::open(IndexHost(k).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    Entry bytes{};
    if (index.get() < 0 ||
        !host::ReadFullyAt(index.get(), bytes.data(), bytes.size(), static_cast<off_t>(record) * userbase::kIndexEntrySize)) {
        return std::nullopt;
    }
    return userbase::DecodeIndexEntry(bytes);
}

// The upper-casing the index uses: the user's own entry tells where the
// two differ for their name or handle; else the index's majority does.
userbase::IndexCasing CasingOf(Kestrum& k, const UserEdit& edit) {
    const auto stored = StoredEntry(k, edit.record);
    const auto ascii = userbase::IndexEntryOf(edit.before, userbase::IndexCasing::Ascii);
    const auto cp437 = userbase::IndexEntryOf(edit.before, userbase::IndexCasing::Cp437);
    // Where both casings give the same entry, a match says nothing about which one the index uses,
    // and the new name may hold a letter on which they differ. That case, and an entry matching
    // neither, goes to the majority.
    if (stored && !(ascii == cp437)) {
        if (*stored == cp437) return userbase::IndexCasing::Cp437;
        if (*stored == ascii) return userbase::IndexCasing::Ascii;
    }
    return PlanIndexRebuild(k).casing;
}

// Another user whose name is the new one, as the index compares names.
std::optional<long> NameTakenBy(Kestrum& k, const UserEdit& edit) {
    const std::string wanted = Folded(userbase::TextOf(edit.after.data(), L::name));
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    const long users = userbase::UserCount(k, file);
    std::optional<long> taken;
    std::uint8_t name[L::name.size];
    for (long r = 0; r < users && !taken; ++r) {
        k.safePoint();
        // The user's own record is passed over, or a rename from "alice able" to "Alice Able"
        // would be refused as taken by the user themselves.
        if (r == edit.record) continue;
        userbase::ReadBytes(k, file, userbase::RecordOffset(r, L::name.offset), name, L::name.size);
        // The first byte is the stored length. It is held to the field's places so that a damaged
        // length cannot reach past the buffer.
        const int length = std::min<int>(name[0], L::name.places());
        if (Folded({reinterpret_cast<const char*>(name + 1), static_cast<std::size_t>(length)}) == wanted) taken = r;
    }
    userbase::CloseUserFile(k, file);
    return taken;
}

std::string OnLineRefusal(Kestrum& k, const UserEdit& edit) {
    const userbase::CallersOnline online = userbase::ReadCallersOnline(k);
    // The name before the edit is looked for, since a caller logged on under that one.
    const std::string who = Folded(userbase::TextOf(edit.before.data(), L::name));
    for (const userbase::CallerOnline& c : online.callers) {
        if (Folded(c.name) == who) {
            return NameOf(edit.before) + " is on line (line " + std::to_string(c.line) +
                   "): RemoteAccess writes the record back at log-off, over any change made now";
        }
    }
    return "";
}

// The old index kept, then a new one with the user's entry rewritten put
// in its place; the journal's FILE line is on disk before the rename.
std::string WriteIndexEntry(Kestrum& k, UserFileChange& session, const UserEdit& edit, const EditPlan& plan) {
    const std::string indexHost = IndexHost(k);
    // The copy comes before anything is built: its name goes into the FILE line. Same is as good
    // as Kept, as both leave a copy to name.
    const lib::DatedCopyOutcome copy = lib::KeepDatedCopyOf(k, indexHost, IndexName(k), "USERSIDX-");
    if (copy.result != lib::DatedCopyOutcome::Result::Kept && copy.result != lib::DatedCopyOutcome::Result::Same) {
        return "the old index could not be kept in the dated backups" +
               (copy.problem.empty() ? std::string() : ": " + copy.problem);
    }
    const host::Descriptor old(::open(indexHost.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (old.get() < 0 || ::fstat(old.get(), &st) != 0) {
        return IndexName(k) + " cannot be read: " + host::ErrnoInWords(errno);
    }
    NewFile out(indexHost);
    Entry entry{};
    userbase::EncodeIndexEntry(userbase::IndexEntryOf(edit.after, plan.casing), entry);
    const off_t at = static_cast<off_t>(edit.record) * userbase::kIndexEntrySize;
    std::vector<std::uint8_t> block(1 << 16);
    bool ok = true;
    for (off_t from = 0; ok && from < st.st_size;) {
        k.safePoint();
        const auto n = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(block.size()), st.st_size - from));
        ok = host::ReadFullyAt(old.get(), block.data(), n, from);
        if (!ok) break;
        // The entry replaces the old bytes in the block that covers its offset. With blocks of
        // 65536 bytes, offset 65600 falls in the second block, at its byte 64.
        if (at >= from && at < from + static_cast<off_t>(n)) {
            std::copy(entry.begin(), entry.end(), block.begin() + (at - from));
        }
        out.write(block.data(), n);
        from += static_cast<off_t>(n);
    }
    // finish() stands on the left so that it runs after a failed read too.
    ok = out.finish() && ok;
    if (!ok) {
        // A read that merely ended short may leave errno at 0; EIO then gives the message a cause.
        const std::string why = host::ErrnoInWords(errno ? errno : EIO);
        out.discard();
        return "the new index could not be written beside the old (" + out.path() + "): " + why;
    }
    session.journalFile(kIndexFile, out.size(), out.hash(), copy.name);
    session.journalWhole();
    if (!out.putInPlace()) {
        const std::string why = host::ErrnoInWords(errno);
        out.discard();
        return "the new index could not be put in place of the old: " + why;
    }
    return "";
}

void WritePassword(UserFileChange& session, const UserEdit& edit) {
    const userbase::UserFile& file = session.openFile();
    // Under the record's lock as every write, but in no journal.
    std::uint8_t crc[4];
    userbase::PutLe32(PasswordCrc(*edit.password), crc);
    session.writeUntold(file, edit.record, userbase::RecordOffset(edit.record, L::passwordCrc.offset), crc, 4);
    // A length byte of 0 means the record keeps no plain text, and none is added to it.
    if (edit.before[static_cast<std::size_t>(L::plainPassword.offset)] != 0) {
        // The field is written at its full size from a zeroed buffer, so the tail of a longer old
        // password does not stay behind a shorter new one. PasswordRefusal has bounded the length,
        // which the copy below relies on.
        std::uint8_t plain[L::plainPassword.size] = {};
        plain[0] = static_cast<std::uint8_t>(edit.password->size());
        std::copy(edit.password->begin(), edit.password->end(), plain + 1);
        session.writeUntold(file, edit.record, userbase::RecordOffset(edit.record, L::plainPassword.offset), plain,
                            L::plainPassword.size);
    }
    session.storePending();
}

}  // namespace

// Matches the words PlanUserEdit builds: "user 42 Alice Able: password changed", or the same words
// after a comma when other fields changed too. An undo's own description begins with "undo #" and
// does not match.
bool SetsPassword(const std::string& description) {
    const std::size_t colon = description.find(": ");
    return colon != std::string::npos && description.rfind("user ", 0) == 0 &&
           (description.find(std::string(": ") + kPasswordChanged) != std::string::npos ||
            description.find(std::string(", ") + kPasswordChanged) != std::string::npos);
}

// The count goes out through users even when the record is out of range, so that a caller can name
// the valid range.
std::optional<UserRecordBytes> ReadUserRecord(Kestrum& k, long record, long& users) {
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    users = userbase::UserCount(k, file);
    std::optional<UserRecordBytes> read;
    if (record >= 0 && record < users) {
        read.emplace();
        userbase::ReadBytes(k, file, userbase::RecordOffset(record, 0), read->data(), static_cast<int>(read->size()));
    }
    userbase::CloseUserFile(k, file);
    return read;
}

std::string PasswordRefusal(const std::string& password) {
    if (password.empty()) return "a password of no characters";
    if (static_cast<int>(password.size()) > L::plainPassword.places()) {
        return "too long, at most " + std::to_string(L::plainPassword.places()) + " characters";
    }
    for (char c : password) {
        // Taken as unsigned, or on a signed char a byte such as 0x84 would be negative and count
        // as a control character.
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 32 || b == 127) return "a control character in the password";
    }
    return "";
}

// "Secret" and "SECRET" give the same CRC, while the plain text, where kept, stays as typed.
std::uint32_t PasswordCrc(std::string_view password) {
    std::string upper(password);
    for (char& c : upper) c = static_cast<char>(userbase::IndexUpper(static_cast<std::uint8_t>(c), userbase::IndexCasing::Ascii));
    return userbase::RaCrc32(upper);
}

// The checks run in order and each is skipped once a refusal stands, so the first reason is the
// one told. The description is complete before them, and a refused plan carries it too.
EditPlan PlanUserEdit(Kestrum& k, const UserEdit& edit) {
    EditPlan plan;
    for (const FormField& f : FormFields()) {
        if (FieldChanged(edit.before.data(), edit.after.data(), f)) plan.changed.push_back(&f);
    }
    plan.passwordSet = edit.password.has_value();
    // Fields are matched by address, not by name or offset: a form field must point at the
    // layout's own object.
    const auto touches = [&plan](const userbase::RecordField& field) {
        return std::any_of(plan.changed.begin(), plan.changed.end(),
                           [&field](const FormField* f) { return f->field == &field; });
    };
    plan.indexTouched = touches(L::name) || touches(L::handle);
    std::string words;
    for (const FormField* f : plan.changed) words += (words.empty() ? "" : ", ") + ChangeWords(edit, *f);
    if (plan.passwordSet) words += (words.empty() ? "" : ", ") + std::string(kPasswordChanged);
    plan.description = "user " + std::to_string(edit.record) + " " + NameOf(edit.before) + ": " + words;
    if (plan.nothingChanged()) return plan;

    if (plan.passwordSet) plan.refused = PasswordRefusal(*edit.password);
    // Set here for the password and again after the name checks; the refusals between and after
    // them concern the user base and leave it alone.
    plan.badValue = !plan.refused.empty();
    long users = 0;
    const auto now = ReadUserRecord(k, edit.record, users);
    if (plan.refused.empty() && !now) {
        plan.refused = "record " + std::to_string(edit.record) + " is not in the user file (records 0 to " +
                       std::to_string(users - 1) + ")";
    }
    // now can be read here because a missing record has already left a refusal above.
    if (plan.refused.empty() && Folded(userbase::TextOf(now->data(), L::name)) != Folded(userbase::TextOf(edit.before.data(), L::name))) {
        plan.refused = "record " + std::to_string(edit.record) + " now holds " + NameOf(*now) + ", not " +
                       NameOf(edit.before);
    }
    if (plan.refused.empty()) plan.refused = OnLineRefusal(k, edit);
    if (plan.refused.empty() && touches(L::name)) {
        const std::string name = PrintableText(userbase::TextOf(edit.after.data(), L::name));
        if (Folded(name).empty()) {
            plan.refused = "a name of no characters";
        } else if (const auto other = NameTakenBy(k, edit)) {
            plan.refused = "the name " + name + " is already record " + std::to_string(*other) + "'s";
        }
        plan.badValue = !plan.refused.empty();
    }
    // Missing and Short pass without a refusal: the record is saved, the index is left, and
    // IndexNote says so.
    if (plan.refused.empty() && plan.indexTouched) {
        const IndexLook look = LookAtIndex(k, users);
        plan.index = look.state;
        if (look.state == IndexState::Unusable) {
            plan.refused = IndexName(k) + " holds " + std::to_string(look.entries) + " entries for " +
                           std::to_string(users) + " users, or not whole entries, or is not a plain file: a " +
                           "changed name or handle could not be kept in step with it (kestrum index rebuild makes it "
                           "whole)";
        } else if (look.state == IndexState::Whole) {
            // An undo takes the old index from its dated copy, so the change is refused when none
            // would be kept.
            const lib::KeptBackups keep = lib::KeptBackupCount(k);
            if (!keep.problem.empty()) {
                plan.refused = keep.problem;
            } else if (keep.count == 0) {
                plan.refused = "KESTRUM_KEEP_BACKUPS=0 keeps no dated copy of the old index, and a changed name or "
                               "handle could not be undone";
            }
            plan.casing = CasingOf(k, edit);
        }
    }
    return plan;
}

// Unusable gets no words here, since PlanUserEdit refuses such a plan with its own.
std::string IndexNote(Kestrum& k, const EditPlan& plan) {
    if (!plan.indexTouched) return "";
    if (plan.index == IndexState::Missing) return IndexName(k) + " is missing and was not updated (the BBS makes one)";
    if (plan.index == IndexState::Short) {
        return IndexName(k) + " is shorter than the user file and was not updated (the BBS rebuilds it)";
    }
    return "";
}

// Expects a plan made from this same edit and not refused. The file is closed on both ways out;
// ending the session is left to the caller.
EditSaved SaveUserEdit(Kestrum& k, UserFileChange& session, const UserEdit& edit, const EditPlan& plan) {
    EditSaved saved;
    const userbase::UserFile& file = session.openFile();
    const long users = userbase::UserCount(k, file);
    UserRecordBytes now{};
    if (edit.record < users) {
        session.readAt(file, edit.record, userbase::RecordOffset(edit.record, 0), now.data(), static_cast<int>(now.size()));
    }
    if (edit.record >= users || Folded(userbase::TextOf(now.data(), L::name)) != Folded(userbase::TextOf(edit.before.data(), L::name))) {
        saved.refused = "record " + std::to_string(edit.record) + " no longer holds " + NameOf(edit.before);
    }
    // The index goes before the record: if it cannot be replaced, the save returns with no byte of
    // the record written.
    if (saved.refused.empty() && plan.indexTouched && plan.index == IndexState::Whole) {
        saved.refused = WriteIndexEntry(k, session, edit, plan);
        saved.indexWritten = saved.refused.empty();
    }
    if (!saved.refused.empty()) {
        session.closeFile(CloseCheck::Checked);
        return saved;
    }
    const auto put = [&](const FormField& f) {
        session.writeAt(file, edit.record, userbase::RecordOffset(edit.record, f.offset()), edit.after.data() + f.offset(),
                        f.size());
        ++saved.fieldsWritten;
    };
    // The name first, and stored: every later line names the user as the
    // change leaves them, which is how an undo knows the record.
    std::map<int, std::pair<std::uint8_t, std::uint8_t>> bits;  // offset: set, clear
    for (const FormField* f : plan.changed) {
        if (f->field != &L::name) continue;
        put(*f);
        session.storePending();
    }
    for (const FormField* f : plan.changed) {
        if (f->field == &L::name) continue;
        if (f->kind == FormKind::Switch || f->kind == FormKind::Flag) {
            // Bits sharing a byte are gathered into one write: mask 0x04 turned on and 0x01 turned
            // off become set 0x04, clear 0x01. The byte of the after image is not written whole,
            // as that would carry old values of its other bits.
            auto& [set, clear] = bits[f->offset()];
            (BitOn(edit.after.data(), *f) ? set : clear) |= f->mask;
            // Counted by flag, not by byte: two flags in one byte add 2.
            ++saved.fieldsWritten;
        } else {
            put(*f);
        }
    }
    for (const auto& [offset, masks] : bits) {
        session.writeBitsAt(file, edit.record, userbase::RecordOffset(edit.record, offset), masks.first, masks.second);
    }
    if (plan.passwordSet) WritePassword(session, edit);
    session.closeFile(CloseCheck::Checked);
    return saved;
}

}  // namespace kestrum::massedit
