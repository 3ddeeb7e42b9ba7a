// The colours of the user editor's two screens, in colour and on a
// monochrome display (NO_COLOR, --mono): there every mark is a brightness
// or reverse video, never a hue alone.
#pragma once

#include <string>
#include <string_view>

#include "lib/context.h"

namespace kestrum::app::user_editor {

struct Attr {
    int fg;
    int bg;
};

struct EditorLook {
    Attr title;    // the top row
    Attr label;    // a field's name, a column's heading
    Attr value;    // a field's value, a list's row
    Attr changed;  // a value changed since the last save
    Attr current;  // the field or row the bar is on
    Attr problem;  // the word that refuses a value
    Attr help;     // the bottom row's keys
};

inline EditorLook LookOf(const Kestrum& k) {
    if (k.colour == 0) return {{0, 7}, {7, 0}, {7, 0}, {15, 0}, {0, 7}, {15, 0}, {0, 7}};
    return {{15, 1}, {3, 0}, {14, 1}, {10, 1}, {1, 7}, {12, 0}, {0, 3}};
}

inline void Use(Kestrum& k, Attr a) { k.con.SETCOLOR(a.fg, a.bg); }

// `text` cut or padded with spaces to `width` cells.
inline std::string Fitted(std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

// A screen of the editor begun: cleared, its title on the top row.
inline void StartScreen(Kestrum& k, const std::string& title) {
    Use(k, {7, 0});
    k.con.CLEARSCR();
    Use(k, LookOf(k).title);
    k.con.MOVETO(0, 0);
    k.con.PUTSTR(Fitted(title, 80));
}

}  // namespace kestrum::app::user_editor
