// Builds the bytes that bring a terminal from what it shows to a new 80 x 25
// frame: only the cells that changed, only the colour codes that changed
// since the cell before, and the shortest cursor moves. Knows nothing of file
// descriptors or time, so tests compare its output exactly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/backend.h"

namespace kestrum::host {

struct DisplayOptions {
    bool monochrome = false;  // attributes shown as a monochrome adapter would
    bool rawCp437 = false;    // the terminal takes code page 437 bytes, not UTF-8
};

struct TerminalSize {
    int rows = kRows;
    int cols = kCols;
    bool holdsScreen() const { return rows >= kRows && cols >= kCols; }
    bool operator==(const TerminalSize&) const = default;
};

// One frame as the program wants it shown.
struct Frame {
    std::array<std::uint8_t, kScreenBytes> cells{};
    int cursorRow = 0;
    int cursorCol = 0;
    bool cursorVisible = false;
    bool insert = false;  // the cursor is a block while Insert is on
};

// The sequences that give the terminal back to the shell, in the order they
// must be sent; also sent from the emergency path of a fatal signal.
constexpr std::string_view kResetColoursAndCursor = "\x1B[0m\x1B[0 q\x1B[?25h";
constexpr std::string_view kLeaveAlternateScreen = "\x1B[?1049l";
constexpr std::string_view kEnterAlternateScreen = "\x1B[?1049h";
constexpr std::string_view kHideCursor = "\x1B[?25l";
// Off while the program draws: terminals that wrap as soon as the last
// column is written would scroll the screen at the bottom right cell.
constexpr std::string_view kAutowrapOff = "\x1B[?7l";
constexpr std::string_view kAutowrapOn = "\x1B[?7h";

class AnsiWriter {
public:
    explicit AnsiWriter(DisplayOptions options) : options_(options) {}

    // Appends to `out` what turns the terminal's content into `frame`.
    void render(const Frame& frame, TerminalSize size, std::string& out);

    // What the terminal shows is no longer known (start, resize, a child
    // program ran): the next render repaints everything.
    void invalidate();

private:
    // The SGR state of the terminal; 0 in fg/bg is the terminal's default.
    struct Rendition {
        int fg = 0;
        int bg = 0;
        bool bold = false;
        bool dim = false;
        bool underline = false;
        bool blink = false;
        bool reverse = false;
        bool hidden = false;
        bool operator==(const Rendition&) const = default;
    };

    Rendition renditionOf(std::uint8_t attribute) const;
    void setRendition(const Rendition& wanted, std::string& out);
    void moveTo(int row, int col, std::string& out);
    std::string moveSequence(int row, int col) const;
    bool fillGap(const Frame& frame, int row, int col, std::string& out);
    void appendGlyph(std::uint8_t character, std::string& out) const;
    void writeCell(const Frame& frame, int row, int col, std::string& out);
    void renderNotice(TerminalSize size, std::string& out);
    void renderCursor(const Frame& frame, std::string& out);

    DisplayOptions options_;
    std::array<std::uint8_t, kScreenBytes> shown_{};
    bool shownValid_ = false;
    std::optional<Rendition> rendition_;  // unknown until first set
    int row_ = -1;                        // terminal cursor; -1 when unknown
    int col_ = -1;
    std::optional<bool> cursorShown_;
    std::optional<int> cursorShape_;
    std::optional<TerminalSize> noticeShownFor_;
};

}  // namespace kestrum::host
