/*
 * Carries out a key press on a finding. ActOnFinding sorts out the keys and the findings with no
 * fitting user, then hands over to Delete or Merge. Both follow one path: ask, open a write
 * session, call the mass edit, end the session with the number changed, and show the outcome. A
 * no, or no session, leaves before the mass edit is called.
 */
#include "checks/finding_actions.h"

#include <string>
#include <vector>

#include "console/ui/message_box.h"
#include "massedit/age_rule.h"
#include "massedit/merge_users.h"
#include "massedit/write_gate.h"

namespace kestrum::checks {

namespace {

namespace keys = host::keys;

std::string Named(long record, const text::Text& name) {
    return "record " + std::to_string(record) + " (" + std::string(name) + ")";
}

// `stays`: the finding's other user, named so the sysop sees which of the
// two goes.
void Delete(Kestrum& k, long record, const text::Text& name, const std::string& stays) {
    const std::string who = Named(record, name);
    std::vector<std::string> words{who + " is marked deleted."};
    if (!stays.empty()) words.push_back(stays + ", found alike, stays as it is.");
    words.push_back("");
    words.push_back("Undo takes it back.");
    if (!console::AskInMessageBox(k, "DELETE A USER", words, "Delete (y/N)?")) {
        return;
    }
    auto session = massedit::OpenWriteOnScreen(k, "delete of record " + std::to_string(record) + " from a finding");
    if (!session) return;
    const massedit::ActedOn acted = massedit::DeleteUsers(k, *session, {record});
    // Ended before the outcome is shown, so the session is not open while the notice waits for a
    // key. It is ended after a refusal too.
    session->end(acted.changed);
    // The refusal is looked at first: a refused delete may also have changed nothing, and would
    // then be reported as deleted already.
    console::ShowMessageBox(k, "DELETE A USER",
                            {!acted.refused.empty() ? "Not deleted: " + acted.refused + "."
                             : acted.changed == 0   ? who + " was deleted already."
                                                    : who + " is marked deleted."});
}

void Merge(Kestrum& k, const FindingRecords& f) {
    const std::string kept = Named(f.first, f.firstName);
    // The second record must be set, as it is read here without a test; ActOnFinding sees to that.
    const std::string dropped = Named(*f.second, f.secondName);
    if (!console::AskInMessageBox(k, "MERGE TWO USERS",
                                  {dropped + " is merged into " + kept + ": its calls, uploads, downloads and "
                                   "messages are added, the earlier first call and the later last call kept, and "
                                   "it is marked deleted.", "", "Undo takes it back."},
                                  "Merge (y/N)?")) {
        return;
    }
    auto session = massedit::OpenWriteOnScreen(
        k, "merge of record " + std::to_string(*f.second) + " into record " + std::to_string(f.first) + " from a finding");
    if (!session) return;
    // The first record is the one kept and the second the one dropped; swapping them would delete
    // the user the question promised to keep.
    const massedit::ActedOn acted =
        massedit::MergeUsers(k, *session, f.first, *f.second, massedit::DateOfToday(k.con.TODAY()));
    session->end(acted.changed);
    console::ShowMessageBox(k, "MERGE TWO USERS",
                            {acted.refused.empty() ? dropped + " is merged into " + kept + "."
                                                   : "Not merged: " + acted.refused + "."});
}

}  // namespace

// True means only that the key was D or M, not that a user was changed: it is also the answer
// after a no or a refusal.
bool ActOnFinding(Kestrum& k, host::Key key, const FindingRecords& finding) {
    if (!keys::IsLetter(key, 'D') && !keys::IsLetter(key, 'M')) return false;
    // A finding about a file (the index's size, a missing LASTREAD.BBS)
    // has no user to act on.
    if (finding.first < 0) {
        console::ShowMessageBox(k, "NOT A USER", {"This finding is about a file, not a user: D and M act on users."});
        return true;
    }
    if (keys::IsLetter(key, 'D')) {
        if (finding.second) {
            Delete(k, *finding.second, finding.secondName, Named(finding.first, finding.firstName));
        } else {
            // The empty last argument leaves out the line about a user who stays.
            Delete(k, finding.first, finding.firstName, "");
        }
        return true;
    }
    if (keys::IsLetter(key, 'M')) {
        if (finding.second) {
            Merge(k, finding);
        } else {
            console::ShowMessageBox(k, "MERGE TWO USERS",
                                    {"This finding is about one user, " + Named(finding.first, finding.firstName) +
                                     ": there is no second user to merge. D deletes it."});
        }
        return true;
    }
    return false;
}

}  // namespace kestrum::checks
