#include "host/ansi_writer.h"

#include <algorithm>

#include "host/cp437.h"
#include "host/monochrome_look.h"

namespace kestrum::host {
namespace {

// PC colour numbers have blue in bit 0 and red in bit 2; ANSI the reverse.
int AnsiColour(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2); }

// Stand-ins for the control bytes when the terminal takes raw code page 437:
// a raw C0 byte would act as a control, so each gets a look-alike.
constexpr std::array<std::uint8_t, 32> kControlLookAlikes = {
    ' ',  'o', 'o', 'v', '*', '*', '*', 0xF9, 0xDB, 'o', 0xDB, '*', '*', '*', '*', '*',
    '>',  '<', '|', '!', 'P', 'S', 0xDC, '|', '^',  'v', '>',  '<', 0xC0, '-', '^', 'v',
};

void AppendNumber(int value, std::string& out) { out += std::to_string(value); }

}  // namespace

void AnsiWriter::invalidate() {
    shownValid_ = false;
    rendition_.reset();
    row_ = col_ = -1;
    cursorShown_.reset();
    cursorShape_.reset();
    noticeShownFor_.reset();
}

AnsiWriter::Rendition AnsiWriter::renditionOf(std::uint8_t attribute) const {
    const int fg = attribute & 0x0F;
    const int bg = (attribute >> 4) & 0x07;
    Rendition r;
    r.blink = (attribute & 0x80) != 0;
    if (options_.monochrome) {
        const MonochromeLook look = MonochromeLookOf(attribute);
        r.bold = look.bold;
        r.dim = look.dim;
        r.underline = look.underline;
        r.reverse = look.reverse;
        r.hidden = look.hidden;
    } else {
        r.fg = fg < 8 ? 30 + AnsiColour(fg) : 90 + AnsiColour(fg & 7);
        r.bg = 40 + AnsiColour(bg);
    }
    return r;
}

void AnsiWriter::setRendition(const Rendition& wanted, std::string& out) {
    if (rendition_ == wanted) return;
    std::string codes;
    auto add = [&](int code) {
        if (!codes.empty()) codes += ';';
        AppendNumber(code, codes);
    };
    // From an unknown state start at the defaults, then add what differs.
    const Rendition from = rendition_.value_or(Rendition{});
    if (!rendition_) add(0);
    if (wanted.fg != from.fg) add(wanted.fg != 0 ? wanted.fg : 39);
    if (wanted.bg != from.bg) add(wanted.bg != 0 ? wanted.bg : 49);
    // SGR 22 ends bold and dim together; what stays is set again.
    const bool intensityEnds = (from.bold && !wanted.bold) || (from.dim && !wanted.dim);
    if (intensityEnds) add(22);
    if (wanted.bold && (intensityEnds || !from.bold)) add(1);
    if (wanted.dim && (intensityEnds || !from.dim)) add(2);
    if (wanted.underline != from.underline) add(wanted.underline ? 4 : 24);
    if (wanted.blink != from.blink) add(wanted.blink ? 5 : 25);
    if (wanted.reverse != from.reverse) add(wanted.reverse ? 7 : 27);
    if (wanted.hidden != from.hidden) add(wanted.hidden ? 8 : 28);
    out += "\x1B[";
    out += codes;
    out += 'm';
    rendition_ = wanted;
}

std::string AnsiWriter::moveSequence(int row, int col) const {
    auto csi = [](int n, char final) {
        std::string s = "\x1B[";
        if (n != 1) s += std::to_string(n);
        s += final;
        return s;
    };
    std::string absolute = "\x1B[";
    if (row != 0 || col != 0) {
        AppendNumber(row + 1, absolute);
        if (col != 0) {
            absolute += ';';
            AppendNumber(col + 1, absolute);
        }
    }
    absolute += 'H';
    if (row_ < 0) return absolute;

    std::string best = absolute;
    auto consider = [&](std::string candidate) {
        if (candidate.size() < best.size()) best = std::move(candidate);
    };
    if (row == row_) {
        if (col == col_) return "";
        if (col == 0) consider("\r");
        consider(csi(col + 1, 'G'));
        consider(col > col_ ? csi(col - col_, 'C') : csi(col_ - col, 'D'));
    } else if (row == row_ + 1 && col == 0) {
        consider("\r\n");
    }
    return best;
}

void AnsiWriter::moveTo(int row, int col, std::string& out) {
    out += moveSequence(row, col);
    row_ = row;
    col_ = col;
}

void AnsiWriter::appendGlyph(std::uint8_t character, std::string& out) const {
    if (!options_.rawCp437) {
        out += Cp437ToUtf8(character);
    } else if (character < 0x20) {
        out += static_cast<char>(kControlLookAlikes[character]);
    } else if (character == 0x7F) {
        out += '^';
    } else if (character == 0x9B) {
        // The cent sign's byte is CSI to an 8-bit terminal (the Linux
        // console outside UTF-8 mode): it would eat the cells after it.
        out += 'c';
    } else {
        out += static_cast<char>(character);
    }
}

// Rewriting a few unchanged cells on the way is often shorter than a cursor
// move; only done when they show in the rendition already set.
bool AnsiWriter::fillGap(const Frame& frame, int row, int col, std::string& out) {
    if (row_ != row || col_ < 0 || col_ >= col || !rendition_) return false;
    std::string gap;
    for (int c = col_; c < col; ++c) {
        const int at = (row * kCols + c) * 2;
        if (renditionOf(frame.cells[at + 1]) != *rendition_) return false;
        appendGlyph(frame.cells[at], gap);
    }
    if (gap.size() >= moveSequence(row, col).size()) return false;
    out += gap;
    col_ = col;
    return true;
}

void AnsiWriter::writeCell(const Frame& frame, int row, int col, std::string& out) {
    const int at = (row * kCols + col) * 2;
    if (!fillGap(frame, row, col, out)) moveTo(row, col, out);
    setRendition(renditionOf(frame.cells[at + 1]), out);
    appendGlyph(frame.cells[at], out);
    // After the last column the terminal's cursor waits to wrap: its place
    // is not one to count from.
    if (++col_ >= kCols) row_ = col_ = -1;
}

void AnsiWriter::renderNotice(TerminalSize size, std::string& out) {
    if (noticeShownFor_ == size) return;
    invalidate();
    std::string notice = "KESTRUM needs an 80 x 25 terminal; this one is " + std::to_string(size.cols) + "x" +
                         std::to_string(size.rows);
    if (size.cols > 0 && static_cast<int>(notice.size()) > size.cols) notice.resize(size.cols);
    const int row = std::max(size.rows, 1) / 2;
    const int col = std::max(0, (size.cols - static_cast<int>(notice.size())) / 2);
    out += "\x1B[0m";
    out += kHideCursor;
    out += "\x1B[2J";
    out += "\x1B[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    out += notice;
    // How to get there, or out, on the line below when there is one.
    std::string how = "Make it 80 x 25 (in xterm: resize -s 25 80), or press q to leave";
    if (row + 2 <= size.rows) {
        if (size.cols > 0 && static_cast<int>(how.size()) > size.cols) how.resize(size.cols);
        const int howCol = std::max(0, (size.cols - static_cast<int>(how.size())) / 2);
        out += "\x1B[" + std::to_string(row + 2) + ";" + std::to_string(howCol + 1) + "H";
        out += how;
    }
    rendition_ = Rendition{};
    cursorShown_ = false;
    noticeShownFor_ = size;
}

void AnsiWriter::renderCursor(const Frame& frame, std::string& out) {
    const bool visible = frame.cursorVisible && frame.cursorRow >= 0 && frame.cursorRow < kRows &&
                         frame.cursorCol >= 0 && frame.cursorCol < kCols;
    if (!visible) {
        if (cursorShown_ != false) out += kHideCursor;
        cursorShown_ = false;
        return;
    }
    // Underline normally, a block while Insert is on, as the PC cursor.
    const int shape = frame.insert ? 2 : 4;
    if (cursorShape_ != shape) {
        out += "\x1B[";
        AppendNumber(shape, out);
        out += " q";
        cursorShape_ = shape;
    }
    moveTo(frame.cursorRow, frame.cursorCol, out);
    if (cursorShown_ != true) out += "\x1B[?25h";
    cursorShown_ = true;
}

void AnsiWriter::render(const Frame& frame, TerminalSize size, std::string& out) {
    if (!size.holdsScreen()) {
        renderNotice(size, out);
        return;
    }
    if (noticeShownFor_) invalidate();
    if (!shownValid_) {
        out += "\x1B[0m\x1B[2J";
        rendition_ = Rendition{};
    }
    for (int row = 0; row < kRows; ++row) {
        for (int col = 0; col < kCols; ++col) {
            const int at = (row * kCols + col) * 2;
            const bool changed = !shownValid_ || frame.cells[at] != shown_[at] || frame.cells[at + 1] != shown_[at + 1];
            if (!changed) continue;
            // A cursor left on while cells are drawn flickers across them.
            if (cursorShown_ != false) {
                out += kHideCursor;
                cursorShown_ = false;
            }
            writeCell(frame, row, col, out);
        }
    }
    shown_ = frame.cells;
    shownValid_ = true;
    renderCursor(frame, out);
}

}  // namespace kestrum::host
