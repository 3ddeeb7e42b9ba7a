// A small terminal emulator for tests: applies the bytes the ANSI writer
// sends to a grid of cells, so a test can compare what a terminal would show
// with the frame that was meant. Knows just the sequences a terminal must
// understand for this program; anything else fails the test.
//
// Two ways of wrapping at the right margin are modelled: the VT way (the
// cursor waits in the last column until the next character) and the way of
// BBS terminals such as SyncTERM, which move to the next line at once and so
// scroll when the bottom right cell is written.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace kestrum::host::testing {

// Plays the receiving end of the byte stream: feed splits it into control bytes, escape sequences
// and characters, and the resulting grid is kept for a test to compare. Characters go through put,
// which stamps the current pen into a cell and moves the cursor; sequences go through escape to
// csi, which moves the cursor, clears, switches modes or changes the pen through sgr. Unknown
// control bytes and sequence finals are reported as test failures, after which parsing goes on.
// Cells compare by every field, so a wrong colour counts as much as a wrong glyph.
struct TestCell {
    std::string glyph = " ";
    int fg = 0;  // SGR numbers; 0 is the default colour
    int bg = 0;
    bool bold = false;
    bool dim = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    bool hidden = false;
    bool operator==(const TestCell&) const = default;
};

// Rows and columns count from 0 here, while the sequences count from 1. Each feed call must hold
// whole sequences and characters, since nothing unfinished is carried over to the next call.
class TestTerminal {
public:
    enum class Wrap { Deferred, Immediate };

    TestTerminal(int rows, int cols, bool utf8, Wrap wrap = Wrap::Deferred)
        : rows_(rows), cols_(cols), utf8_(utf8), wrap_(wrap), cells_(rows * cols) {}

    const TestCell& at(int row, int col) const { return cells_[row * cols_ + col]; }
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    bool cursorShown() const { return cursorShown_; }
    int cursorShape() const { return cursorShape_; }
    int bells() const { return bells_; }
    bool autowrap() const { return autowrap_; }
    int scrolls() const { return scrolls_; }
    std::string rowText(int row) const {
        std::string text;
        for (int col = 0; col < cols_; ++col) text += at(row, col).glyph;
        return text;
    }

    void feed(std::string_view bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == 0x1B) {
                i = escape(bytes, i);
            } else if (byte == '\r') {
                col_ = 0, pendingWrap_ = false, ++i;
            } else if (byte == '\n') {
                // Moves straight down, keeping the column, and stops at the last row without
                // scrolling.
                if (row_ < rows_ - 1) ++row_;
                pendingWrap_ = false, ++i;
            } else if (byte == '\a') {
                ++bells_, ++i;
            } else if (byte < 0x20 || byte == 0x7F) {
                ADD_FAILURE() << "control byte " << int(byte) << " sent to the terminal";
                ++i;
            } else if (!utf8_ && byte == 0x9B) {
                // An 8-bit terminal such as the Linux console takes it for CSI.
                ADD_FAILURE() << "8-bit CSI sent to the terminal";
                ++i;
            } else {
                std::size_t length = 1;
                if (utf8_) {
                    // The lead byte gives the length: 0xE2 starts three bytes, which land in one
                    // cell as one glyph.
                    if (byte >= 0xF0) length = 4;
                    else if (byte >= 0xE0) length = 3;
                    else if (byte >= 0xC0) length = 2;
                }
                put(std::string(bytes.substr(i, length)));
                i += length;
            }
        }
    }

private:
    void put(const std::string& glyph) {
        if (pendingWrap_) {
            pendingWrap_ = false;
            nextLine();
        }
        TestCell& cell = cells_[row_ * cols_ + col_];
        cell = pen_;
        cell.glyph = glyph;
        // With 80 columns, a glyph in column 79 moves on at once, leaves a wrap waiting, or, with
        // autowrap off, keeps the cursor there so that the next glyph overwrites it.
        if (col_ < cols_ - 1) {
            ++col_;
        } else if (autowrap_ && wrap_ == Wrap::Immediate) {
            nextLine();
        } else if (autowrap_) {
            pendingWrap_ = true;
        }
    }

    // To the start of the next line, scrolling up at the bottom.
    void nextLine() {
        col_ = 0;
        if (row_ < rows_ - 1) {
            ++row_;
            return;
        }
        cells_.erase(cells_.begin(), cells_.begin() + cols_);
        // The new bottom row takes the pen's colours but none of its attributes.
        cells_.resize(rows_ * cols_, TestCell{" ", pen_.fg, pen_.bg});
        ++scrolls_;
    }

    std::size_t escape(std::string_view bytes, std::size_t i) {
        if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
            ADD_FAILURE() << "escape without CSI";
            return i + 1;
        }
        // Gathers parameters up to the final byte, 0x40 to 0x7E: ESC[1;31m gives the parameters
        // 1;31 and the final m.
        std::size_t j = i + 2;
        std::string params;
        while (j < bytes.size() && !(bytes[j] >= 0x40 && bytes[j] <= 0x7E)) params += bytes[j++];
        if (j >= bytes.size()) {
            ADD_FAILURE() << "cut-off sequence";
            return j;
        }
        csi(params, bytes[j]);
        return j + 1;
    }

    static std::vector<int> numbers(const std::string& params, int missing) {
        std::vector<int> out;
        std::string current;
        // The added semicolon closes the last number: 1;31 gives 1 and 31, and empty text gives
        // one missing value, so n[0] exists for every sequence.
        for (char c : params + ";") {
            if (c == ';') {
                out.push_back(current.empty() ? missing : std::stoi(current));
                current.clear();
            } else {
                current += c;
            }
        }
        return out;
    }

    void csi(const std::string& params, char final) {
        // Even a colour change drops a waiting wrap, so a glyph sent next without a cursor move
        // overwrites the last column.
        pendingWrap_ = false;
        if (final == 'q' && !params.empty() && params.back() == ' ') {
            // The leading 0 keeps stoi from throwing on a missing number: a lone space gives shape
            // 0.
            cursorShape_ = std::stoi("0" + params.substr(0, params.size() - 1));
            return;
        }
        // Mode 1049, the alternate screen, is accepted without effect, as there is a single grid.
        if (!params.empty() && params[0] == '?') {
            if (params == "?25" && (final == 'h' || final == 'l')) {
                cursorShown_ = final == 'h';
            } else if (params == "?7" && (final == 'h' || final == 'l')) {
                autowrap_ = final == 'h';
            } else if (params != "?1049") {
                ADD_FAILURE() << "unexpected private mode " << params;
            }
            return;
        }
        // An omitted number means 0 for SGR but 1 for positions and moves, so a bare H goes to the
        // top left.
        const std::vector<int> n = numbers(params, final == 'm' ? 0 : 1);
        switch (final) {
            case 'H':
                row_ = n[0] - 1;
                col_ = n.size() > 1 ? n[1] - 1 : 0;
                break;
            case 'G': col_ = n[0] - 1; break;
            case 'C': col_ += n[0]; break;
            case 'D': col_ -= n[0]; break;
            case 'J':
                EXPECT_EQ(params, "2");
                // Clearing paints with the pen's colours and leaves the cursor in place, so a pen
                // not reset first shows in the comparison.
                for (auto& cell : cells_) cell = TestCell{" ", pen_.fg, pen_.bg};
                break;
            case 'm':
                for (int code : n) sgr(code);
                break;
            default: ADD_FAILURE() << "unexpected sequence final " << final;
        }
        // Moves are not clamped at the edges, so one that goes too far fails the test.
        EXPECT_TRUE(row_ >= 0 && row_ < rows_ && col_ >= 0 && col_ < cols_) << "cursor moved off the terminal";
    }

    // Bold and dim share one off code, 22, so dropping just one means setting the other again.
    void sgr(int code) {
        if (code == 0) pen_ = TestCell{};
        else if (code == 1) pen_.bold = true;
        else if (code == 2) pen_.dim = true;
        else if (code == 22) pen_.bold = pen_.dim = false;
        else if (code == 4) pen_.underline = true;
        else if (code == 24) pen_.underline = false;
        else if (code == 5) pen_.blink = true;
        else if (code == 25) pen_.blink = false;
        else if (code == 7) pen_.reverse = true;
        else if (code == 27) pen_.reverse = false;
        else if (code == 8) pen_.hidden = true;
        else if (code == 28) pen_.hidden = false;
        else if (code == 39) pen_.fg = 0;
        else if (code == 49) pen_.bg = 0;
        else if ((code >= 30 && code <= 37) || (code >= 90 && code <= 97)) pen_.fg = code;
        else if (code >= 40 && code <= 47) pen_.bg = code;
        else ADD_FAILURE() << "unexpected SGR " << code;
    }

    int rows_;
    int cols_;
    bool utf8_;
    Wrap wrap_;
    std::vector<TestCell> cells_;
    TestCell pen_;
    int row_ = 0;
    int col_ = 0;
    bool pendingWrap_ = false;
    bool cursorShown_ = true;
    int cursorShape_ = 0;
    int bells_ = 0;
    bool autowrap_ = true;
    int scrolls_ = 0;
};

}  // namespace kestrum::host::testing
