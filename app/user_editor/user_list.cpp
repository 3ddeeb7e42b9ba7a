/*
 * Lets the sysop find a user by typing and open that user's form. The run loop rereads and redraws
 * the page before it waits for a key, and a key may move the bar, change the search text, open the
 * form or start an undo. Movement asks step or scan for the matches from a record on and hands the
 * result to moveTo, which sets the bar and has keepBarShown fit the page around it. The bar and
 * the page top are record numbers, not row numbers, so they keep their meaning when an edit adds
 * or drops a row.
 */
#include "app/user_editor/user_list.h"

#include <optional>
#include <string>
#include <vector>

#include "app/user_editor/editor_look.h"
#include "app/user_editor/user_form.h"
#include "console/ui/message_box.h"
#include "console/ui/widgets.h"
#include "host/keys.h"
#include "lib/machine.h"
#include "massedit/restore.h"
#include "massedit/undo_change.h"
#include "massedit/user_form_fields.h"
#include "massedit/user_search.h"
#include "userbase/user_file.h"
#include "userbase/user_record.h"

namespace kestrum::app::user_editor {

namespace {

namespace keys = host::keys;
namespace L = userbase::RecordLayout;

constexpr int kFirstRow = 4;
constexpr int kRows = 18;  // rows 4-21
constexpr std::size_t kLongestSearch = 25;

struct Row {
    long record = 0;
    std::string name, handle, lastCall;
    long security = 0;
    bool deleted = false;
};

class UserList {
public:
    explicit UserList(Kestrum& k) : k_(k) {}
    void run();

private:
    // The matches from `from` on (or back), at most `count`.
    std::vector<Row> scan(long from, bool backwards, std::size_t count) const;
    // Empty when nothing matches in that direction; moveTo takes that as "stay where you are".
    std::optional<long> step(long from, bool backwards) const;
    // The bar at `record` (or the nearest match after it), kept on the screen.
    void moveTo(std::optional<long> record);
    void keepBarShown();
    void draw();
    void undoLast();
    Kestrum& k_;
    std::string typed_;
    std::optional<long> bar_;
    // The record the page scan starts from. It need not match the search itself: the page begins
    // with the first match at or after it, so 0 stands for the start of the list.
    long top_ = 0;
    std::vector<Row> page_;
};

std::vector<Row> UserList::scan(long from, bool backwards, std::size_t count) const {
    std::vector<Row> rows;
    const massedit::FormField* deleted = massedit::FindFormField("deleted");
    massedit::ScanMatches(k_, typed_, from, backwards, [&](long r, const std::uint8_t* bytes) {
        rows.push_back({r, massedit::PrintableText(userbase::TextOf(bytes, L::name)),
                        massedit::PrintableText(userbase::TextOf(bytes, L::handle)),
                        massedit::PrintableText(userbase::TextOf(bytes, L::lastDate)),
                        userbase::NumberOf(bytes, L::security), massedit::BitOn(bytes, *deleted)});
        // The row is added before the count is tested, so the scan ends with the row that fills
        // the request: a count of 1 stops at the first match.
        return rows.size() < count;
    });
    return rows;
}

std::optional<long> UserList::step(long from, bool backwards) const {
    const auto rows = scan(from, backwards, 1);
    if (rows.empty()) return std::nullopt;
    return rows.front().record;
}

void UserList::moveTo(std::optional<long> record) {
    // Down on the last match or Up on the first finds nothing, and the bar then stays put.
    if (!record) return;
    bar_ = record;
    keepBarShown();
}

void UserList::keepBarShown() {
    if (!bar_) return;
    if (*bar_ < top_) top_ = *bar_;
    page_ = scan(top_, false, kRows);
    // The page is in record order, so comparing with its first and last record is enough to tell
    // whether the bar lies on it.
    const bool shown = !page_.empty() && *bar_ >= page_.front().record && *bar_ <= page_.back().record;
    if (!shown) {
        // The bar on the bottom row: the page ends with it.
        const auto before = scan(*bar_, true, kRows);
        // The backward scan starts at the bar, so its last row is the farthest up and becomes the
        // top. If every record matches and the bar goes from 17 to 18 with the top at 0, the page
        // 0-17 misses it; scanning back gives 18 down to 1, and the new page is 1-18.
        top_ = before.empty() ? *bar_ : before.back().record;
        page_ = scan(top_, false, kRows);
    }
}

void UserList::draw() {
    const EditorLook look = LookOf(k_);
    auto& con = k_.con;
    StartScreen(k_, "  KESTRUM v1.02 - User Editor");
    Use(k_, look.label);
    con.MOVETO(2, 1);
    con.PUTSTR("Find: ");
    Use(k_, look.value);
    con.PUTSTR(Fitted(typed_, kLongestSearch + 1));
    Use(k_, look.label);
    con.PUTSTR("  part of a name or handle, or record number");
    con.MOVETO(3, 0);
    con.PUTSTR(Fitted(" Record Name                         Handle               Sec  Last call", 80));
    for (int i = 0; i < kRows; ++i) {
        con.MOVETO(kFirstRow + i, 0);
        if (static_cast<std::size_t>(i) >= page_.size()) continue;
        const Row& r = page_[static_cast<std::size_t>(i)];
        Use(k_, bar_ && *bar_ == r.record ? look.current : Attr{7, 0});
        // 80 cells: the record, name, handle, security, last call, the mark.
        char number[16];
        // The remainders keep the columns in place: a record number never takes more than 7
        // digits, and a security of 100005 is shown as 5.
        std::snprintf(number, sizeof number, "%7ld ", r.record % 10000000);
        char security[8];
        std::snprintf(security, sizeof security, "%5ld", r.security % 100000);
        con.PUTSTR(std::string(number) + Fitted(r.name, 28) + " " + Fitted(r.handle, 18) + " " + security + "  " +
                   Fitted(r.lastCall, 8) + "  " + (r.deleted ? "Deleted" : "       "));
    }
    Use(k_, look.label);
    con.MOVETO(22, 1);
    if (page_.empty()) con.PUTSTR(typed_.empty() ? "The user file holds no users." : "No user matches.");
    Use(k_, look.help);
    con.MOVETO(24, 0);
    con.PUTSTR(Fitted(" Type to find  \x18\x19 PgUp PgDn Home End  Enter edit  F9 undo last change  Esc back", 79));
    // The text starts in column 7, after the six characters of "Find: " from column 1. A full
    // search of 25 puts the cursor in column 32, the spare last cell of the 26 drawn for it.
    lib::CURSORON(con, 2, 7 + static_cast<int>(typed_.size()));
}

void UserList::undoLast() {
    if (auto problem = massedit::JournalProblem(k_)) {
        console::ShowMessageBox(k_, "NO UNDO", {*problem + "."});
        return;
    }
    const auto last = massedit::LastUndoableChange(k_);
    if (!last) {
        console::ShowMessageBox(k_, "NO UNDO", {"The journal holds no change to undo."});
        return;
    }
    if (!console::AskInMessageBox(k_, "UNDO THE LAST CHANGE",
                                  {"\"" + last->description + "\" (" + massedit::ChangeSize(*last) + ")", "",
                                   "A record changed since is left alone."},
                                  "Undo it (y/N)?")) {
        return;
    }
    // Without an outcome no message is shown. The list needs no refresh here, as the run loop
    // rereads the page before the next draw.
    if (const auto outcome = massedit::UndoChange(k_, *last)) {
        console::ShowMessageBox(k_, "UNDONE", {massedit::UndoneInWords(*outcome) + "."});
    }
}

void UserList::run() {
    moveTo(step(0, false));
    for (;;) {
        // Repeated on each pass although moveTo has done it, because a form or an undo may have
        // changed the records on the page.
        keepBarShown();
        draw();
        const host::Key key = console::WaitKey(k_, false);
        if (keys::IsCode(key, keys::Escape)) break;
        if (key.extended) {
            if (key == keys::Down && bar_) moveTo(step(*bar_ + 1, false));
            if (key == keys::Up && bar_) moveTo(step(*bar_ - 1, true));
            if (key == keys::PageDown && bar_) {
                const auto rows = scan(*bar_ + 1, false, kRows);
                // The bar goes 18 matches on, or to the last one when fewer are left, and
                // keepBarShown then puts it on the bottom row if it left the page.
                if (!rows.empty()) moveTo(rows.back().record);
            }
            if (key == keys::PageUp && bar_) {
                const auto rows = scan(*bar_ - 1, true, kRows);
                if (!rows.empty()) {
                    // Scanning backwards, the last row is the farthest up; making it the top as
                    // well puts the bar on the first row of the new page.
                    top_ = rows.back().record;
                    moveTo(rows.back().record);
                }
            }
            if (key == keys::Home) {
                top_ = 0;
                moveTo(step(0, false));
            }
            if (key == keys::End) {
                userbase::UserFile file = userbase::OpenUserFile(k_, 0);
                const long users = userbase::UserCount(k_, file);
                userbase::CloseUserFile(k_, file);
                // Records count from 0, so the last is users - 1; the backward step finds the last
                // match at or before it.
                moveTo(step(users - 1, true));
            }
            if (key == keys::FunctionKey(9)) undoLast();
            continue;
        }
        if (keys::IsCode(key, keys::Enter)) {
            if (bar_) EditUser(k_, *bar_);
            lib::CURSOROFF(k_.con);
            // The user may no longer match (a new name): the nearest that does.
            if (bar_ && !step(*bar_, false)) bar_.reset();
            if (bar_) moveTo(step(*bar_, false));
            // Reached with no bar when nothing matches from the edited record to the end of the
            // file; the bar then goes to the first match of the list.
            if (!bar_) moveTo(step(0, false));
            continue;
        }
        // At 25 characters a further key is ignored and leaves the bar and page as they are.
        const bool typing = key.code >= 32 && key.code != 127 && typed_.size() < kLongestSearch;
        if (keys::IsCode(key, keys::Backspace) && !typed_.empty()) typed_.pop_back();
        if (typing) typed_ += static_cast<char>(key.code);
        if (typing || keys::IsCode(key, keys::Backspace)) {
            top_ = 0;
            bar_.reset();
            // With no bar, keepBarShown returns before it reads, so the old rows would stay on the
            // screen if the new search matches nobody.
            page_.clear();
            moveTo(step(0, false));
        }
    }
    lib::CURSOROFF(k_.con);
}

}  // namespace

void RunUserEditor(Kestrum& k) { UserList(k).run(); }

}  // namespace kestrum::app::user_editor
