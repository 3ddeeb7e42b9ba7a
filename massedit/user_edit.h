// Saving one user's record as the user editor changed it: only the bytes
// of the fields that changed are written, as one journalled change of the
// write gate that Undo takes back. A changed name or handle rewrites that
// user's USERSIDX.BBS entry in step (the old index kept in the dated
// backups, the change's FILE line naming it). A new password is stored as
// its CRC (and as plain text where the record keeps one) outside the
// journal: it is never written there, and an undo leaves it as it was set.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/backend.h"
#include "lib/context.h"
#include "massedit/user_file_change.h"
#include "massedit/user_form_fields.h"
#include "userbase/user_index.h"

namespace kestrum::massedit {

using UserRecordBytes = std::array<std::uint8_t, static_cast<std::size_t>(userbase::kRecordSize)>;

// How a change's description says a password was set: the journal holds
// these words and nothing of the password.
constexpr const char* kPasswordChanged = "password changed";
// What an undo of such a change says.
constexpr const char* kPasswordStays = "The password stays as it was set: the journal never holds it, so no undo "
                                       "takes it back";
// Whether a journalled change set a password (its undo leaves it as set).
bool SetsPassword(const std::string& description);

struct UserEdit {
    long record = 0;
    UserRecordBytes before{};  // as read when the edit began
    UserRecordBytes after{};   // as edited
    std::optional<std::string> password;  // a new one, as typed
};

// The record as the user file holds it now; nothing past the file's end.
std::optional<UserRecordBytes> ReadUserRecord(Kestrum& k, long record, long& users);

// Why a password cannot be set, in words; empty when it can (1 to 15
// characters, none of them a control character).
std::string PasswordRefusal(const std::string& password);
// Its CRC as the record keeps it: taken over the password upper-cased.
std::uint32_t PasswordCrc(std::string_view password);

// What USERSIDX.BBS is against the user file.
enum class IndexState {
    Whole,     // one entry a user: the user's entry is rewritten
    Missing,   // the BBS makes one: nothing written
    Short,     // fewer entries than users: the BBS rebuilds it, nothing written
    Unusable,  // more entries than users, or not whole entries, or not a regular file
};

struct EditPlan {
    std::vector<const FormField*> changed;  // in the form's order
    bool passwordSet = false;
    bool indexTouched = false;  // the name or the handle changed
    IndexState index = IndexState::Whole;
    userbase::IndexCasing casing = userbase::IndexCasing::Ascii;
    std::string description;  // "user 42 Alice Able: security 10 -> 20, flag B3 on"
    // Not empty: nothing may be written, and why (the name is taken, the
    // caller is on line, the index cannot be kept in step, ...).
    std::string refused;
    // The refusal is of a value given (a name taken, a password too long),
    // not of the user base's state.
    bool badValue = false;
    bool nothingChanged() const { return changed.empty() && !passwordSet; }
};

// What would be written, from the user file as it is now: the record must
// still be in it and hold the same user, a new name no other user's, the
// caller not on line.
EditPlan PlanUserEdit(Kestrum& k, const UserEdit& edit);

// The words the index's state gives after a save: empty when it was
// rewritten or not touched.
std::string IndexNote(Kestrum& k, const EditPlan& plan);

struct EditSaved {
    std::string refused;  // not empty: nothing written, and why
    long fieldsWritten = 0;
    bool indexWritten = false;
};

// Through `session` (the gate's change, its description the plan's).
EditSaved SaveUserEdit(Kestrum& k, UserFileChange& session, const UserEdit& edit, const EditPlan& plan);

}  // namespace kestrum::massedit
