// The back-end interface: what the console layer needs from the machine it
// runs on. The terminal back end draws on a real terminal; the headless back
// end runs key scripts for tests and automation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum::host {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr int kScreenBytes = kRows * kCols * 2;

// One key as the PC keyboard gives it: a character code, or a scan code with
// `extended` set for keys that have no character.
struct Key {
    std::uint8_t code = 0;
    bool extended = false;
    bool operator==(const Key&) const = default;
};

// What the back end shows: the 4000 screen bytes (character, attribute per
// cell, row order) and the cursor.
struct ScreenView {
    const std::uint8_t* cells = nullptr;  // kScreenBytes bytes
    int cursorRow = 0;                    // 0-based; off-screen values hide it
    int cursorCol = 0;
    bool cursorVisible = false;
    bool insertOn = false;                // the cursor shape follows Insert
};

struct Date {
    int month = 1;
    int day = 1;
    int year = 2000;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Shows the screen. `urgent` is set before a wait for a key; otherwise the
    // back end may skip frames (it keeps at most about 60 a second).
    virtual void present(const ScreenView& screen, bool urgent) = 0;

    // One key from the type-ahead, or nothing. Never waits in meaning.
    virtual std::optional<Key> pollKey() = 0;

    // Called when a poll found nothing: the terminal waits until input, a
    // signal, a held-back frame falling due or an Escape's timeout; a
    // headless run whose script is exhausted ends here.
    virtual void idle() = 0;

    // Keys typed ahead are dropped before line input (not in a script).
    virtual void discardTypeahead() = 0;

    virtual void tone(int cycles, int delay) = 0;
    virtual void bell() = 0;
    // A busy-counted pause of `counts` loop counts.
    virtual void pause(long counts) = 0;

    // Around a child program: the terminal goes back to its normal state and
    // is taken again afterwards (the next present repaints everything).
    virtual void suspend() = 0;
    virtual void resume() = 0;

    virtual Date today() = 0;
    // The day when it is fixed rather than the clock's (a headless --today),
    // which the children started get too.
    virtual std::optional<Date> fixedToday() const = 0;
    // 1 colour, 0 monochrome.
    virtual int videoKind() const = 0;

    // Event log of the headless contract (RUN, RAN, COPY, END...). The
    // terminal back end ignores it.
    virtual void trace(std::string_view line) = 0;

    // Whether children run with the terminal (false: stdin from /dev/null and
    // output discarded).
    virtual bool childrenUseTerminal() const = 0;

    // A termination signal (SIGTERM, SIGHUP, SIGINT) has arrived.
    virtual bool terminationRequested() const = 0;
};

}  // namespace kestrum::host
