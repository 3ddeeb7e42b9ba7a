/*
 * Edits one user record on a full-screen form. A loop draws the whole screen, waits for a key and
 * acts on it. Typed text lives in a buffer beside the record and enters the edited copy only once
 * it is accepted. The record is held twice, as read and as edited; the difference colours the
 * changed cells and, with a pending password, decides whether leaving needs a question. The user
 * file is written only after a save has been planned, confirmed and given a write session.
 */
#include "app/user_editor/user_form.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/user_editor/editor_look.h"
#include "console/ui/message_box.h"
#include "console/ui/widgets.h"
#include "host/keys.h"
#include "lib/machine.h"
#include "massedit/age_rule.h"
#include "massedit/user_edit.h"
#include "massedit/user_search.h"
#include "massedit/write_gate.h"

namespace kestrum::app::user_editor {

namespace {

namespace keys = host::keys;
using massedit::FormField;
using massedit::FormKind;

// ---- where each field stands ------------------------------------------------------

struct Place {
    std::string_view name;
    int row;
    // Equal to valueCol for the switches, which draw mark and label together from there. Elsewhere
    // the label gets valueCol - labelCol - 1 cells: 12 for "name", but 2 for "last-time".
    int labelCol;
    int valueCol;
    int shown;                // the value's cells on the screen
    std::string_view label;   // in place of the field's own, where space is short
};

// Texts and the short numbers beside them, then the dates, then the
// numbers three a row, then the switches eight a row and the flags in one.
constexpr Place kPlaces[] = {
    {"name", 2, 1, 14, 35, {}},          {"security", 2, 52, 65, 5, {}},
    {"handle", 3, 1, 14, 35, {}},        {"group", 3, 52, 65, 5, {}},
    {"location", 4, 1, 14, 25, {}},      {"language", 4, 52, 65, 3, {}},
    {"forward-to", 5, 1, 14, 35, {}},    {"date-format", 5, 52, 65, 1, {}},
    {"organisation", 6, 1, 14, 50, {}},  {"address1", 7, 1, 14, 50, {}},
    {"address2", 8, 1, 14, 50, {}},      {"address3", 9, 1, 14, 50, {}},
    {"comment", 10, 1, 14, 65, {}},
    {"data-phone", 11, 1, 14, 15, {}},   {"voice-phone", 11, 31, 44, 15, {}}, {"sex", 11, 62, 75, 1, {}},
    {"lastcall", 12, 1, 14, 8, {}},      {"last-time", 12, 23, 26, 5, {}},
    {"first-call", 12, 34, 46, 8, {}},   {"subscription-date", 12, 57, 70, 8, {}},
    {"birth-date", 13, 1, 14, 8, {}},    {"last-dob-check", 13, 34, 46, 3, {}},
    {"last-password-change", 13, 57, 70, 3, {}},
    {"calls", 14, 1, 14, 10, {}},        {"uploads", 14, 28, 41, 10, {}},     {"downloads", 14, 55, 68, 10, {}},
    {"messages-posted", 15, 1, 14, 5, {}}, {"uploads-kb", 15, 28, 41, 10, {}}, {"downloads-kb", 15, 55, 68, 10, {}},
    {"credits", 16, 1, 14, 11, {}},      {"today-kb", 16, 28, 41, 10, {}},    {"last-read", 16, 55, 68, 10, {}},
    {"pending", 17, 1, 14, 11, {}},      {"elapsed", 17, 28, 41, 6, {}},      {"screen-length", 17, 55, 68, 5, {}},
    {"message-area", 18, 1, 14, 5, {}},  {"file-area", 18, 28, 41, 5, {}},    {"screen-width", 18, 55, 68, 3, {}},
    {"message-group", 19, 1, 14, 5, {}}, {"file-group", 19, 28, 41, 5, {}},
    {"deleted", 20, 0, 0, 1, "Deleted"},        {"clear-screen", 20, 10, 10, 1, "Clr Scrn"},
    {"page-pause", 20, 20, 20, 1, "Pg Pause"},  {"ansi", 20, 30, 30, 1, "ANSI"},
    {"no-kill", 20, 40, 40, 1, "No-Kill"},      {"xfer-priority", 20, 50, 50, 1, "Xfer Pri"},
    {"full-screen-editor", 20, 60, 60, 1, "FS Edit"}, {"quiet", 20, 70, 70, 1, "Quiet"},
    {"hot-keys", 21, 0, 0, 1, "Hot-Keys"},      {"avatar", 21, 10, 10, 1, "AVT/0"},
    {"full-screen-viewer", 21, 20, 20, 1, "FS View"}, {"hidden", 21, 30, 30, 1, "Hidden"},
    {"page-priority", 21, 40, 40, 1, "Page Pri"}, {"no-echo", 21, 50, 50, 1, "No Echo"},
    {"guest", 21, 60, 60, 1, "Guest"},          {"post-bill", 21, 70, 70, 1, "PostBill"},
};

constexpr int kFlagsRow = 22;
// Flag A1 is at column 12; each letter's eight at 13 columns from the last.
int FlagColumn(const FormField& f) {
    // Needs a name made of a letter and a digit from 1. C3 gives letter 2 and bit 2, so 12 + 26 +
    // 2 = column 40; D8 lands on 58, short of the password note at 64.
    const int letter = f.name[0] - 'A';
    const int bit = f.name[1] - '1';
    return 12 + 13 * letter + bit;
}

// A place joined to its field. The pointer is borrowed, so the field table must outlive the form.
struct Cell {
    const FormField* field;
    int row;
    int labelCol;
    int valueCol;
    int shown;
    std::string_view label;
};

// The order built here is the order the bar moves in: kPlaces from top to bottom of the table,
// then the flags. Each name in kPlaces must be one FindFormField knows.
std::vector<Cell> Cells() {
    std::vector<Cell> cells;
    for (const Place& p : kPlaces) {
        const FormField* f = massedit::FindFormField(p.name);
        cells.push_back({f, p.row, p.labelCol, p.valueCol, p.shown, p.label.empty() ? f->label : p.label});
    }
    // Flags need no entry in kPlaces: their column follows from their name, and draw() writes the
    // row's heading and letters, so the label stays empty.
    for (const FormField& f : massedit::FormFields()) {
        if (f.kind == FormKind::Flag) cells.push_back({&f, kFlagsRow, 0, FlagColumn(f), 1, {}});
    }
    return cells;
}

bool IsBit(const FormField& f) { return f.kind == FormKind::Switch || f.kind == FormKind::Flag; }

// ---- the form ---------------------------------------------------------------------

class UserForm {
public:
    UserForm(Kestrum& k, long record) : k_(k), cells_(Cells()) { edit_.record = record; }
    void run();

private:
    bool load();
    void draw();
    void drawCell(const Cell& c, bool current);
    // The text being typed into the current field, taken into the record:
    // false, and the word shown in its place, when it does not fit.
    bool takeTyped();
    void startTyping();
    void moveBy(int step);
    void toggle(const FormField& f);
    void askPassword();
    void save();
    bool changed() const;
    bool leave();
    std::optional<std::string> askHidden(const std::string& question);
    Kestrum& k_;
    std::vector<Cell> cells_;
    // `before` is the record as read, `after` the copy the form changes, and the password is kept
    // apart until a save.
    massedit::UserEdit edit_;
    host::Date today_{};
    std::size_t at_ = 0;
    std::string typed_;
    // Runs from 0 to typed_.size(); the upper end stands after the last character.
    std::size_t cursor_ = 0;
    // False on a switch or flag, and after takeTyped() has succeeded until startTyping() is
    // called.
    bool typing_ = false;
    // Just entered: the first character typed replaces the value, a key
    // that moves the cursor keeps it for editing.
    bool fresh_ = false;
    std::string problem_;  // the word refusing the current field's value
    std::string said_;     // the last line of what happened
};

// Makes both copies equal and drops any pending password, so changed() is false afterwards. If the
// record cannot be read, edit_ is left as it was.
bool UserForm::load() {
    long users = 0;
    const auto record = massedit::ReadUserRecord(k_, edit_.record, users);
    if (!record) return false;
    edit_.before = *record;
    edit_.after = *record;
    edit_.password.reset();
    return true;
}

// The password is not part of the record comparison and has to be tested by itself. Text still in
// typed_ does not count until takeTyped() accepts it.
bool UserForm::changed() const { return edit_.before != edit_.after || edit_.password.has_value(); }

void UserForm::drawCell(const Cell& c, bool current) {
    const EditorLook look = LookOf(k_);
    auto& con = k_.con;
    const FormField& f = *c.field;
    const bool isChanged = massedit::FieldChanged(edit_.before.data(), edit_.after.data(), f);
    // The bar's colour wins over the changed colour, so a changed field shows its mark once the
    // bar has moved on.
    const Attr value = current ? look.current : isChanged ? look.changed : look.value;
    if (f.kind == FormKind::Flag) {
        Use(k_, value);
        con.MOVETO(c.row, c.valueCol);
        // A flag that is on shows its own digit: A3 shows "3", and "-" when off.
        con.PUTSTR(massedit::BitOn(edit_.after.data(), f) ? std::string(1, f.name[1]) : "-");
        return;
    }
    if (f.kind == FormKind::Switch) {
        Use(k_, value);
        con.MOVETO(c.row, c.valueCol);
        // The mark before its own label, a space before the next cell's.
        con.PUTSTR(massedit::BitOn(edit_.after.data(), f) ? "\xFB" : "-");
        Use(k_, look.label);
        // One mark, eight cells of label and a space make ten, the step between switches in
        // kPlaces; a longer label would run into the next cell.
        con.PUTSTR(Fitted(c.label, 8) + " ");
        return;
    }
    // A value refused marks its own field's name, where the sysop looks;
    // the word that says why is on the message row.
    Use(k_, current && !problem_.empty() ? look.problem : look.label);
    con.MOVETO(c.row, c.labelCol);
    con.PUTSTR(Fitted(c.label, static_cast<std::size_t>(c.valueCol - c.labelCol - 1)));
    const std::string text = current && typing_ ? typed_ : massedit::ShownValue(edit_.after.data(), f);
    // A text longer than its cells shows the part around the cursor.
    const std::size_t shown = static_cast<std::size_t>(c.shown);
    const bool scrolls = f.width() > c.shown;
    // With 25 cells and the cursor at 30, `from` is 6: characters 6 to 30 show and the cursor
    // stands in the last cell. While the cursor is below 25 the text shows from its start.
    const std::size_t from = scrolls && current && typing_ && cursor_ >= shown ? cursor_ - shown + 1 : 0;
    Use(k_, value);
    con.MOVETO(c.row, c.valueCol);
    con.PUTSTR(Fitted(massedit::PrintableText(text.substr(std::min(from, text.size()))), shown));
}

void UserForm::draw() {
    const EditorLook look = LookOf(k_);
    auto& con = k_.con;
    // Read from the edited copy, so the title says DELETED before the mark has been saved.
    const bool deleted = massedit::BitOn(edit_.after.data(), *massedit::FindFormField("deleted"));
    StartScreen(k_, "  KESTRUM v1.02 - User Editor - record " + std::to_string(edit_.record) +
                        (deleted ? "   DELETED" : "") + (changed() ? "   (not saved)" : ""));
    Use(k_, look.label);
    con.MOVETO(kFlagsRow, 1);
    con.PUTSTR("Flags");
    for (char letter = 'A'; letter <= 'D'; ++letter) {
        // Two columns left of the letter's first flag: B stands at 23, its flags from 25. Must
        // stay in step with FlagColumn().
        con.MOVETO(kFlagsRow, 10 + 13 * (letter - 'A'));
        con.PUTSTR(std::string(1, letter));
    }
    if (edit_.password) {
        con.MOVETO(kFlagsRow, 64);
        Use(k_, look.changed);
        con.PUTSTR("new password set");
    }
    for (std::size_t i = 0; i < cells_.size(); ++i) drawCell(cells_[i], i == at_);
    con.MOVETO(23, 1);
    if (!problem_.empty()) {
        Use(k_, look.problem);
        con.PUTSTR(Fitted(std::string(cells_[at_].label) + ": " + problem_, 78));
    } else {
        Use(k_, look.label);
        con.PUTSTR(Fitted(said_, 78));
    }
    Use(k_, look.help);
    con.MOVETO(24, 0);
    // Cut to 79 cells, so the bottom right cell, where output can make a display scroll, is not
    // written.
    con.PUTSTR(Fitted(" \x18\x19 Tab field  Space switch  F2 password  F8 (un)delete  F10 save  Esc back", 79));
    const Cell& c = cells_[at_];
    if (typing_) {
        const int shown = c.shown;
        // Matches the scrolling in drawCell(): with 25 cells from column 14 and cursor_ at 30, the
        // cursor is held at 14 + 24 = 38.
        const int col = c.valueCol + std::min(static_cast<int>(cursor_), shown - 1);
        lib::CURSORON(con, c.row, col);
    } else {
        lib::CURSOROFF(con);
    }
}

// Refills typed_ from the edited copy, so any text not yet taken is lost: call takeTyped() first
// where it should be kept. A switch or flag gets an empty buffer and no typing.
void UserForm::startTyping() {
    const FormField& f = *cells_[at_].field;
    typing_ = !IsBit(f);
    typed_ = typing_ ? massedit::ShownValue(edit_.after.data(), f) : "";
    cursor_ = typed_.size();
    fresh_ = typing_;
}

// A refusal keeps typing_ and the text as they are, so the value can be mended in place. Success
// ends typing, and startTyping() is needed before more text can be entered.
bool UserForm::takeTyped() {
    if (!typing_) return true;
    std::string why;
    if (!massedit::SetValue(edit_.after.data(), *cells_[at_].field, typed_, today_, why)) {
        problem_ = why;
        return false;
    }
    problem_.clear();
    typing_ = false;
    return true;
}

void UserForm::moveBy(int step) {
    if (!takeTyped()) return;
    const auto n = static_cast<int>(cells_.size());
    // Adding n keeps the remainder from going negative: a step of -1 from cell 0 gives n - 1, the
    // last cell, and +1 from there gives 0.
    at_ = static_cast<std::size_t>((static_cast<int>(at_) + step + n) % n);
    startTyping();
}

// Space on a switch and F8 both come here. Only the Deleted mark asks first, and the change is
// made to the edited copy alone.
void UserForm::toggle(const FormField& f) {
    const bool on = massedit::BitOn(edit_.after.data(), f);
    if (f.name == "deleted") {
        // Taken from the record as read, so the question names the user as stored even when the
        // name has been retyped.
        const std::string who = massedit::PrintableText(userbase::TextOf(edit_.before.data(), userbase::RecordLayout::name));
        if (!console::AskInMessageBox(k_, on ? "UNDELETE" : "DELETE",
                                      {(on ? "Take the Deleted mark off " : "Mark ") + who +
                                       (on ? "" : " deleted") + "? It is written with the next save (F10)."},
                                      on ? "Undelete (y/N)?" : "Delete (y/N)?")) {
            return;
        }
    }
    massedit::SetBit(edit_.after.data(), f, !on);
}

// Asked in a box on row 12: nothing of the answer is drawn, only a mark a
// key, so the password is on no screen.
std::optional<std::string> UserForm::askHidden(const std::string& question) {
    const EditorLook look = LookOf(k_);
    std::string answer;
    for (;;) {
        Use(k_, look.current);
        k_.con.MOVETO(12, 20);
        // Padding to 40 cells wipes the star that Backspace removes. A 13-character question with
        // 15 stars needs 30, so nothing is cut.
        k_.con.PUTSTR(Fitted(" " + question + " " + std::string(answer.size(), '*'), 40));
        lib::CURSORON(k_.con, 12, 22 + static_cast<int>(question.size()) + static_cast<int>(answer.size()));
        const host::Key key = console::WaitKey(k_, false);
        // Escape gives no answer at all; Enter may give an empty one, which askPassword() leaves
        // to PasswordRefusal() to judge.
        if (keys::IsCode(key, keys::Escape)) return std::nullopt;
        if (keys::IsCode(key, keys::Enter)) return answer;
        if (keys::IsCode(key, keys::Backspace) && !answer.empty()) answer.pop_back();
        if (!key.extended && key.code >= 32 && key.code != 127 && answer.size() < 15) answer += static_cast<char>(key.code);
    }
}

// Escape at either question leaves edit_.password as it was. The two answers are compared before
// the password itself is judged.
void UserForm::askPassword() {
    const auto first = askHidden("New password:");
    if (!first) return;
    const auto again = askHidden("Again:       ");
    if (!again) return;
    if (*first != *again) {
        said_ = "The two passwords did not match; none is set.";
        return;
    }
    if (const std::string why = massedit::PasswordRefusal(*first); !why.empty()) {
        said_ = "Not set: " + why + ".";
        return;
    }
    edit_.password = *first;
    said_ = "A new password is set; it is written with the next save (F10).";
}

void UserForm::save() {
    if (!takeTyped()) return;
    const massedit::EditPlan plan = massedit::PlanUserEdit(k_, edit_);
    if (plan.nothingChanged()) {
        said_ = "Nothing to save.";
        return;
    }
    // Looked at before the question, so the sysop is not asked to confirm a save that the plan
    // already rules out.
    if (!plan.refused.empty()) {
        console::ShowMessageBox(k_, "NOT SAVED", {plan.refused + ".", "", "Nothing was written."});
        return;
    }
    if (!console::AskInMessageBox(k_, "SAVE", {plan.description + "."}, "Save it (y/N)?")) return;
    auto session = massedit::OpenWriteOnScreen(k_, plan.description);
    // Without a session nothing is written, and the edits stay in the form.
    if (!session) return;
    const massedit::EditSaved saved = massedit::SaveUserEdit(k_, *session, edit_, plan);
    // Ended on success and refusal alike, and before the box below waits for a key.
    session->end(saved.refused.empty() ? 1 : 0);
    if (!saved.refused.empty()) {
        console::ShowMessageBox(k_, "NOT SAVED", {saved.refused + ".", "", "Nothing was written."});
        return;
    }
    const std::string note = massedit::IndexNote(k_, plan);
    said_ = "Saved." + (note.empty() ? std::string() : " " + note + ".");
    // Reading the record again makes the saved state the new point of comparison, so the changed
    // marks go; typed_ is then refilled from it.
    load();
    startTyping();
}

// True when the form may close. Text that fits is taken first, so a value typed just before Escape
// counts as an unsaved change.
bool UserForm::leave() {
    if (!takeTyped()) {
        // A value that does not fit is given up, not kept.
        typing_ = false;
        problem_.clear();
    }
    if (!changed()) return true;
    return console::AskInMessageBox(k_, "NOT SAVED", {"The changes to this user are not saved."},
                                    "Leave without saving (y/N)?");
}

void UserForm::run() {
    // Needed before any value is taken, as takeTyped() hands it to SetValue().
    today_ = massedit::DateOfToday(k_.con.TODAY());
    if (!load()) {
        console::ShowMessageBox(k_, "NO SUCH USER", {"Record " + std::to_string(edit_.record) + " is not in the user file."});
        return;
    }
    startTyping();
    for (;;) {
        draw();
        const host::Key key = console::WaitKey(k_, false);
        const FormField& f = *cells_[at_].field;
        if (keys::IsCode(key, keys::Escape)) {
            if (leave()) break;
            continue;
        }
        said_.clear();
        if (key == keys::Down || keys::IsCode(key, keys::Tab) || keys::IsCode(key, keys::Enter)) {
            moveBy(1);
        } else if (key == keys::Up) {
            moveBy(-1);
        } else if (key == keys::FunctionKey(10)) {
            save();
        } else if (key == keys::FunctionKey(2)) {
            // The text must be in the record before startTyping() refills typed_ from there. If it
            // is refused, no password is asked for.
            if (takeTyped()) askPassword();
            startTyping();
        } else if (key == keys::FunctionKey(8)) {
            // Works from any cell, not just the one holding the Deleted switch.
            if (takeTyped()) toggle(*massedit::FindFormField("deleted"));
            startTyping();
        } else if (!typing_) {
            // A switch or flag has no text to move through, so Left and Right step between cells
            // here. The branches below are reached only while typing.
            if (key == keys::Right) moveBy(1);
            if (key == keys::Left) moveBy(-1);
            // IsCode() looks at the code alone, so an extended key with the same code has to be
            // ruled out.
            if (keys::IsCode(key, keys::Space) && !key.extended) toggle(f);
        } else if (key == keys::Left) {
            fresh_ = false;
            if (cursor_ > 0) --cursor_;
        } else if (key == keys::Right) {
            fresh_ = false;
            if (cursor_ < typed_.size()) ++cursor_;
        } else if (key == keys::Home) {
            fresh_ = false;
            cursor_ = 0;
        } else if (key == keys::End) {
            fresh_ = false;
            cursor_ = typed_.size();
        } else if (key == keys::Delete) {
            fresh_ = false;
            if (cursor_ < typed_.size()) typed_.erase(cursor_, 1);
        } else if (keys::IsCode(key, keys::Backspace) && !key.extended) {
            fresh_ = false;
            // The cursor steps back before the erase: at 3 it goes to 2 and character 2 is
            // removed.
            if (cursor_ > 0) typed_.erase(--cursor_, 1);
        } else if (!key.extended && key.code >= 32 && key.code != 127) {
            // On a value of 100, typing 5 at once leaves "5"; pressing End first and then 5 gives
            // "1005", if the field has room.
            if (fresh_) {
                typed_.clear();
                cursor_ = 0;
                fresh_ = false;
            }
            // Held to the field's places, so a text never grows past them.
            if (static_cast<int>(typed_.size()) < f.width()) typed_.insert(cursor_++, 1, static_cast<char>(key.code));
        }
    }
    lib::CURSOROFF(k_.con);
}

}  // namespace

// The form lives for this call only, so edits left unsaved vanish with it.
void EditUser(Kestrum& k, long record) { UserForm(k, record).run(); }

}  // namespace kestrum::app::user_editor
