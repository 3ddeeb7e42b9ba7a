/*
 * Draws small prompts at fixed console positions, runs their key loops, and plays the completion
 * tune and the screen wipes. Prompts get their keys through WaitKey; the digit field and the two
 * selectors click after each key and return a value on Enter or nothing on Escape. They all work
 * on the console held by the same Kestrum, and none puts back the cells it drew over. The tune and
 * the wipes take no keys: after each note or pause they ask the back end whether to stop.
 */
#include "console/ui/widgets.h"

#include <array>
#include <string_view>

#include "lib/machine.h"

namespace kestrum::console {

namespace keys = host::keys;

void KeyClick(Kestrum& k) { k.con.TONE(10, 1400); }

void IdleStep(Kestrum& k) { lib::GETPOS(k.con, k.rememberedRow, k.rememberedCol); }

// An empty text from the poll means no key yet. Once termination has been requested the wait ends
// in host::ProgramEnd instead of a key, so callers need no check of their own.
host::Key WaitKey(Kestrum& k, bool idle) {
    for (;;) {
        if (idle) IdleStep(k);
        const Text key = k.con.POLLKEY();
        if (!key.empty()) return host::Key{static_cast<std::uint8_t>(text::Code(key)), k.con.extended != 0};
    }
}

// ---- DigitField ---------------------------------------------------------------

std::optional<std::string> DigitField(Kestrum& k, int boxWidth, int limitColumn) {
    constexpr int kRow = 6;
    auto& con = k.con;
    con.SETCOLOR(15, 1);
    con.MOVETO(kRow, 7);
    con.PUTSTR(text::Spaces(boxWidth));
    // The next digit goes in this column, which stays at 9 + typed.size(): the leading space sits
    // in column 9, so one digit typed means size 2 and column 11.
    int column = 10;
    std::string typed = " ";
    lib::CURSORON(con, kRow + 1, column + 1);
    for (;;) {
        // The cursor stays where it is while the field waits; its shape
        // follows the Insert state.
        IdleStep(k);
        lib::CURSORON(con, k.rememberedRow, k.rememberedCol);
        const host::Key key = WaitKey(k, false);
        KeyClick(k);
        const int code = key.code;
        if (keys::IsCode(key, keys::Enter)) {
            lib::CURSOROFF(con);
            return typed;
        }
        if (keys::IsCode(key, keys::Escape)) {
            lib::CURSOROFF(con);
            return std::nullopt;
        }
        if (keys::IsCode(key, keys::Backspace)) {
            // Size 1 is the leading space alone; it must stay, or column and text would no longer
            // agree.
            if (typed.size() == 1) {
                con.BELL();
                continue;
            }
            typed.pop_back();
            --column;
            con.MOVETO(kRow, 9);
            // The added blank wipes the removed digit: after " 12", the text " 1" plus a blank
            // covers columns 9 to 11.
            con.PUTLINE(typed + " ");
            lib::CURSORON(con, kRow + 1, column + 1);
            continue;
        }
        if (code >= '0' && code <= '9') {
            if (column == limitColumn) {
                con.BELL();
                continue;
            }
            typed.push_back(static_cast<char>(code));
            con.MOVETO(kRow, column);
            con.PUTSTR(std::string(1, static_cast<char>(code)));
            ++column;
            lib::CURSORON(con, kRow + 1, column + 1);
            continue;
        }
        con.BELL();
    }
}

// Skips anything but digits, so the leading space does not matter: " 42" gives 4, then 42. There
// is no range check; the field's column limit has to keep the number within a long.
long DigitFieldValue(const std::string& typed) {
    long value = 0;
    for (char c : typed) {
        if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
    }
    return value;
}

// ---- ConfirmLine ----------------------------------------------------------------

bool ConfirmLine(Kestrum& k, const std::string& title, const std::string& question) {
    auto& con = k.con;
    con.MOVETO(23, 0);
    con.SETCOLOR(12, 15);
    con.PUTSTR(title);
    con.SETCOLOR(1, 15);
    con.PUTSTR(question);
    con.SETCOLOR(15, 0);
    return keys::IsLetter(WaitKey(k, false), 'Y');
}

// ---- SwitchSelector -------------------------------------------------------------

namespace {

// Call this before drawing on row 5: it blanks columns 2 to 18 there, which would erase the flag
// selector's first mark at column 8.
void DrawSelectorTitle(Kestrum& k, const std::string& title) {
    auto& con = k.con;
    con.SETCOLOR(10, 8);
    con.MOVETO(3, 2);
    con.PUTSTR(title);
    con.MOVETO(5, 2);
    con.PUTSTR(text::Spaces(17));
}

void DrawSwitchOptions(Kestrum& k, Switch choice) {
    struct Option {
        int row, col;
        std::string_view label;
        int fg, selectedBg;
    };
    // The order must match the values of Switch, since the index is compared with the choice. The
    // padded labels tile: ON fills columns 7 to 12, OFF 13 to 17, and TOGGLE 7 to 17 below.
    static constexpr std::array<Option, 3> kOptions{{
        {6, 7, "  ON  ", 10, 2},
        {6, 13, " OFF ", 12, 4},
        {7, 7, "  TOGGLE   ", 9, 1},
    }};
    auto& con = k.con;
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        const Option& o = kOptions[i];
        const bool selected = static_cast<std::size_t>(choice) == i;
        // A monochrome display cannot show the coloured backgrounds: the
        // selection is shown blinking instead.
        const int bg = !selected ? 0 : (k.colour == 0 ? 8 : o.selectedBg);
        con.SETCOLOR(o.fg, bg);
        con.MOVETO(o.row, o.col);
        con.PUTSTR(o.label);
    }
}

}  // namespace

std::optional<Switch> SwitchSelector(Kestrum& k, const std::string& title) {
    Switch choice = Switch::Toggle;
    DrawSelectorTitle(k, title);
    DrawSwitchOptions(k, choice);
    for (;;) {
        const host::Key key = WaitKey(k, true);
        KeyClick(k);
        if (keys::IsCode(key, keys::Escape)) return std::nullopt;
        if (key == keys::Left || key == keys::Right) {
            choice = static_cast<Switch>((static_cast<int>(choice) + 1) % 3);
            DrawSwitchOptions(k, choice);
        } else if (keys::IsCode(key, keys::Enter)) {
            return choice;
        }
    }
}

// ---- FlagBitSelector --------------------------------------------------------------

namespace {

// Marks are two cells apart to line up with the digits: bit 3 gets index 6, in line with the 4.
// The choice must be 0 to 7 or kAllBits. The row is always 15 cells wide, so drawing it overwrites
// the earlier marks.
std::string MarkerRow(int choice) {
    if (choice == kAllBits) return "| | | | | | | |";
    std::string row(15, ' ');
    row[static_cast<std::size_t>(2 * choice)] = '|';
    return row;
}

}  // namespace

std::optional<int> FlagBitSelector(Kestrum& k, const std::string& title, char letter) {
    auto& con = k.con;
    int choice = 0;
    DrawSelectorTitle(k, title);
    con.SETCOLOR(10, 0);
    con.MOVETO(5, 8);
    con.PUTSTR("|");
    con.SETCOLOR(2, 0);
    con.MOVETO(6, 7);
    con.PUTSTR(" 1 2 3 4 5 6 7 8");
    con.SETCOLOR(10, 0);
    con.MOVETO(7, 8);
    con.PUTSTR("|");
    con.SETCOLOR(15, 0);
    con.MOVETO(6, 2);
    con.PUTSTR(std::string(1, letter));
    con.SETCOLOR(14, 0);
    con.PUTSTR(" 1");
    for (;;) {
        const host::Key key = WaitKey(k, true);
        KeyClick(k);
        if (keys::IsCode(key, keys::Escape)) return std::nullopt;
        if (keys::IsCode(key, keys::Enter)) return choice;
        if (key != keys::Left && key != keys::Right) continue;
        // ALL (8) sits between bit 7 and bit 0 in a ring: Left goes from 0 to 8 and then 7, Right
        // from 7 to 8 and then 0.
        choice = key == keys::Left ? (choice == 0 ? kAllBits : choice - 1) : (choice == kAllBits ? 0 : choice + 1);
        con.SETCOLOR(10, 0);
        con.MOVETO(5, 8);
        con.PUTSTR(MarkerRow(choice));
        con.MOVETO(7, 8);
        con.PUTSTR(MarkerRow(choice));
        con.SETCOLOR(15, 0);
        con.MOVETO(6, 2);
        con.PUTSTR(std::string(1, letter) + " ");
        con.SETCOLOR(14, 0);
        con.MOVETO(6, 4);
        // Padded to three cells so that a digit fully covers an earlier ALL.
        con.PUTSTR(choice == kAllBits ? std::string("ALL") : std::to_string(choice + 1) + "  ");
    }
}

// ---- tune and wipes ---------------------------------------------------------------

namespace {

// A termination request cuts a note or a pause short; the tune and the
// wipes then stop as well, and the caller ends the run at its next key wait
// or safe point.
bool Stopping(Kestrum& k) { return k.backend.terminationRequested(); }

}  // namespace

// Each run raises the delay from 100 to delayLimit * 10 in steps of 10: a limit of 20 gives 11
// notes, 33 in all, and a limit under 10 gives none.
void CompletionTune(Kestrum& k) {
    for (int run = 0; run < 3; ++run) {
        for (int i = 10; i <= k.speed.delayLimit; ++i) {
            k.con.TONE(20, i * 10);
            if (Stopping(k)) return;
        }
    }
}

namespace {

struct Band {
    int top, bottom, shift;  // rows from 1
};

// The bands cover rows 1 to 24 without a gap, so row 25 stays as it is. A shift of 1 moves the
// text left.
constexpr std::array<Band, 3> kBands{{{1, 8, 1}, {9, 17, -1}, {18, 24, 1}}};

void ShiftBand(Kestrum& k, const Band& b) { lib::HSCROLL(k.con, b.top, 1, b.bottom, 80, 0, b.shift); }

}  // namespace

void WipeAllBands(Kestrum& k) {
    // Each step shifts by one column, so 80 steps empty the full width.
    for (int step = 0; step < 80; ++step) {
        for (const Band& b : kBands) ShiftBand(k, b);
        k.con.pause(static_cast<long>(k.speed.delayLimit) * 150);
        if (Stopping(k)) return;
    }
}

// Empties one band before starting the next and pauses after each shift, 240 pauses in a full run
// against 80 in WipeAllBands. Stopping early leaves the later bands untouched.
void WipeBandByBand(Kestrum& k) {
    for (const Band& b : kBands) {
        for (int step = 0; step < 80; ++step) {
            ShiftBand(k, b);
            k.con.pause(static_cast<long>(k.speed.delayLimit) * 80);
            if (Stopping(k)) return;
        }
    }
}

}  // namespace kestrum::console
