/*
 * Compiles a screen source into its cell image in one pass over the lines and one over the rows.
 * Header lines fill the legend, and the lines after each section header are stored as that layer's
 * rows. Once both layers are known to have the right number of rows, every row is decoded glyph by
 * glyph into the character or attribute bytes. The first fault stops the work and is returned in
 * place of the image. GlyphSourceFor goes the other way and gives the source text for one byte.
 */
#include "tools/screenc/screen_source.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "tools/screenc/cp437.h"
#include "tools/screenc/utf8.h"

namespace kestrum::screenc {
namespace {

constexpr std::string_view kGlyphHeader = "[glyphs]";
constexpr std::string_view kColourHeader = "[colours]";
constexpr std::string_view kLegendPrefix = "legend:";

// The text is a view into the caller's source, which must stay alive as long as the line is used.
struct Line {
    int number;  // 1-based
    std::string_view text;
};

struct Layer {
    int headerLine = 0;  // 0: the header never appeared
    std::vector<Line> lines;
};

// Line numbers count blank lines too, so they match an editor: "a\r\n\nb" gives 1 "a", 2 "" and 3
// "b".
std::vector<Line> SplitLines(std::string_view source) {
    std::vector<Line> lines;
    int number = 1;
    while (!source.empty()) {
        const auto end = source.find('\n');
        std::string_view text = source.substr(0, end);
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        lines.push_back({number++, text});
        // Must come before the remove_prefix: npos + 1 wraps to 0, so nothing would be removed and
        // the loop would never end.
        if (end == std::string_view::npos) break;
        source.remove_prefix(end + 1);
    }
    // Blank lines at the very end are editor noise, not rows.
    while (!lines.empty() && lines.back().text.empty()) lines.pop_back();
    return lines;
}

// For header lines only. Layer rows are never trimmed, because their spaces are cells.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

std::string HexCode(char32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(value));
    return buffer;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Holds the state of one compilation and is meant for a single run(). Each step returns false
// after fail() has stored the error, so run() may read error_ whenever a step returns false.
class Compiler {
public:
    Compiler(std::string_view source, std::string_view fileName)
        : lines_(SplitLines(source)), file_(fileName) {}

    std::variant<ScreenImage, SourceError> run() {
        if (!readSections()) return *error_;
        // Both layer checks must pass before the row loop, which indexes the stored lines without
        // a bounds check of its own.
        if (!checkLayer(glyphs_, "glyph", kGlyphHeader)) return *error_;
        if (!checkLayer(colours_, "colour", kColourHeader)) return *error_;
        ScreenImage image{};
        // Going row by row, a glyph fault in row 3 is reported before a colour fault in row 3, and
        // both before anything in row 4.
        for (int row = 0; row < kRows; ++row) {
            if (!compileGlyphRow(row, image) || !compileColourRow(row, image)) return *error_;
        }
        return image;
    }

private:
    // Returns false so that a caller can report and leave in one statement. The file name is
    // copied, so the error does not depend on the caller's view.
    bool fail(int line, std::string message) {
        error_ = SourceError{std::string(file_), line, std::move(message)};
        return false;
    }

    // Header (comments, legends) first, then the two layers in order.
    bool readSections() {
        Layer* current = nullptr;
        for (const Line& line : lines_) {
            // The match is exact, with no trimming: an indented "[glyphs]" is not a header. A
            // valid row cannot be mistaken for one, being 80 columns wide.
            if (line.text == kGlyphHeader || line.text == kColourHeader) {
                const bool isGlyphs = line.text == kGlyphHeader;
                Layer& layer = isGlyphs ? glyphs_ : colours_;
                if (layer.headerLine != 0) return fail(line.number, "second " + std::string(line.text));
                if (!isGlyphs && glyphs_.headerLine == 0) {
                    return fail(line.number, "[colours] before [glyphs]");
                }
                layer.headerLine = line.number;
                current = &layer;
                continue;
            }
            // Inside a layer each line is a row, even if it is blank or starts with '#'. A blank
            // line between the last glyph row and [colours] therefore makes 26 lines and is
            // refused later.
            if (current != nullptr) {
                current->lines.push_back(line);
                continue;
            }
            const std::string_view text = Trim(line.text);
            if (text.empty() || text.front() == '#') continue;
            if (text.starts_with(kLegendPrefix)) {
                if (!readLegend(line.number, text.substr(kLegendPrefix.size()))) return false;
                continue;
            }
            return fail(line.number, "expected a comment, a legend or [glyphs]");
        }
        return true;
    }

    // "K = F,B" with an optional "# comment" after it.
    bool readLegend(int number, std::string_view text) {
        text = Trim(text);
        // The unsigned type puts bytes from 0x80 up above '~', so they are refused; an empty text
        // becomes 0 and is refused as well, which keeps the substr(1) below in range.
        const auto key = static_cast<unsigned char>(text.empty() ? 0 : text.front());
        if (key <= ' ' || key > '~') {
            return fail(number, "legend letter must be one printable ASCII character");
        }
        text = Trim(text.substr(1));
        if (text.empty() || text.front() != '=') return fail(number, "legend needs '=' after its letter");
        text = Trim(text.substr(1));
        // The comment is looked for only after the '=', which leaves '#' free to be a legend
        // letter itself, as in "# = 0,0".
        const auto comment = text.find('#');
        if (comment != std::string_view::npos) text = Trim(text.substr(0, comment));
        const auto comma = text.find(',');
        if (comma == std::string_view::npos) return fail(number, "legend colour must be FG,BG");
        // The split is at the first comma, so "1,2,3" leaves "2,3" as background, which is no
        // number.
        const auto foreground = colourNumber(Trim(text.substr(0, comma)));
        const auto background = colourNumber(Trim(text.substr(comma + 1)));
        if (!foreground || !background) return fail(number, "legend colours must be numbers 0-15");
        if (legend_.contains(static_cast<char>(key))) {
            return fail(number, std::string("legend letter '") + static_cast<char>(key) +
                                    "' is defined twice");
        }
        // For "14,4" this is 14 + 16 * 4 = 78, or 0x4E. The largest pair, 15,15, gives 255 and
        // still fits the byte.
        legend_[static_cast<char>(key)] = static_cast<std::uint8_t>(*foreground + 16 * *background);
        return true;
    }

    // The number must use up the whole text: "7x", "+7" and an empty text give nullopt, as do 16
    // and -1.
    static std::optional<int> colourNumber(std::string_view text) {
        int value = -1;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc{} || end != text.data() + text.size() || value < 0 || value > 15) {
            return std::nullopt;
        }
        return value;
    }

    bool checkLayer(const Layer& layer, std::string_view name, std::string_view header) {
        if (layer.headerLine == 0) return fail(0, "missing " + std::string(header));
        const auto count = static_cast<int>(layer.lines.size());
        if (count != kRows) {
            // A wrong count has no single guilty row, so the error points at the layer's header
            // line.
            return fail(layer.headerLine, std::string(name) + " layer has " + std::to_string(count) +
                                              " lines, " + std::to_string(kRows) + " expected");
        }
        return true;
    }

    bool failInRow(const Line& line, int row, std::string message) {
        return fail(line.number, "row " + std::to_string(row) + ": " + std::move(message));
    }

    // Column counts screen cells while pos counts source bytes. They move apart as soon as a glyph
    // needs more than one byte: "═" takes three bytes and \x41 four, yet each fills one cell.
    bool compileGlyphRow(int row, ScreenImage& image) {
        const Line& line = glyphs_.lines[static_cast<std::size_t>(row)];
        const std::string_view text = line.text;
        int column = 0;
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::uint8_t byte = 0;
            if (text[pos] == '\\') {
                const auto escape = readEscape(text, pos);
                if (!escape) {
                    return failInRow(line, row, "bad escape at screen column " + std::to_string(column) +
                                                    " (use \\xHH or \\\\)");
                }
                byte = escape->first;
                pos += escape->second;
            } else {
                const auto decoded = DecodeUtf8(text, pos);
                if (!decoded) {
                    return failInRow(line, row, "invalid UTF-8 at screen column " + std::to_string(column));
                }
                const auto mapped = ByteForGlyph(decoded->value);
                if (!mapped) {
                    return failInRow(line, row, "glyph " + HexCode(decoded->value) + " '" +
                                                    EncodeUtf8(decoded->value) + "' at screen column " +
                                                    std::to_string(column) + " has no CP437 byte");
                }
                byte = *mapped;
                pos += decoded->length;
            }
            // Cells past the edge are counted but not stored. This protects the next row and the
            // end of the image, and lets the message give the full width, such as 81.
            if (column < kColumns) image[cellOffset(row, column)] = byte;
            ++column;
        }
        if (column != kColumns) {
            return failInRow(line, row, "line is " + std::to_string(column) + " glyphs wide, " +
                                            std::to_string(kColumns) + " expected");
        }
        return true;
    }

    // The escape at text[pos]: its byte and the number of source bytes it takes.
    static std::optional<std::pair<std::uint8_t, std::size_t>> readEscape(std::string_view text,
                                                                          std::size_t pos) {
        // Each length test comes before the characters are read, so a cut "\x4" at the line's end
        // gives nullopt. \xdb yields 13 * 16 + 11 = 219 and a length of 4.
        if (pos + 1 < text.size() && text[pos + 1] == '\\') return std::pair{std::uint8_t{0x5C}, 2};
        if (pos + 3 < text.size() && text[pos + 1] == 'x') {
            const int high = HexDigit(text[pos + 2]);
            const int low = HexDigit(text[pos + 3]);
            if (high >= 0 && low >= 0) return std::pair{static_cast<std::uint8_t>(high * 16 + low), 4};
        }
        return std::nullopt;
    }

    bool compileColourRow(int row, ScreenImage& image) {
        const Line& line = colours_.lines[static_cast<std::size_t>(row)];
        const std::string_view text = line.text;
        int column = 0;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const auto decoded = DecodeUtf8(text, pos);
            if (!decoded) {
                return failInRow(line, row, "invalid UTF-8 at screen column " + std::to_string(column));
            }
            // The range test must precede the narrowing to char: U+0141 would otherwise shrink to
            // 0x41 and pass as the letter 'A'.
            const auto found = decoded->value < 0x80 ? legend_.find(static_cast<char>(decoded->value))
                                                     : legend_.end();
            if (found == legend_.end()) {
                return failInRow(line, row, "colour letter '" + EncodeUtf8(decoded->value) +
                                                "' at screen column " + std::to_string(column) +
                                                " has no legend");
            }
            if (column < kColumns) image[cellOffset(row, column) + 1] = found->second;
            ++column;
            pos += decoded->length;
        }
        if (column != kColumns) {
            return failInRow(line, row, "line is " + std::to_string(column) + " colour letters wide, " +
                                            std::to_string(kColumns) + " expected");
        }
        return true;
    }

    // Offset of the character byte; the attribute follows at + 1. The last cell, row 24 column 79,
    // gives 2 * 1999 = 3998.
    static std::size_t cellOffset(int row, int column) {
        return 2 * static_cast<std::size_t>(row * kColumns + column);
    }

    std::vector<Line> lines_;
    std::string_view file_;
    // Legend letter to finished attribute byte. It is complete before any colour row is compiled,
    // since legends are accepted only ahead of the layers.
    std::map<char, std::uint8_t> legend_;
    Layer glyphs_;
    Layer colours_;
    std::optional<SourceError> error_;
};

}  // namespace

std::string SourceError::text() const {
    if (line == 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

// Both views need to live only for the duration of this call; the image or error returned owns its
// data.
std::variant<ScreenImage, SourceError> CompileScreen(std::string_view source,
                                                     std::string_view fileName) {
    return Compiler(source, fileName).run();
}

std::string GlyphSourceFor(std::uint8_t byte) {
    // The backslash has a glyph, but alone it would be read back as the start of an escape, so it
    // is doubled.
    if (byte == 0x5C) return "\\\\";
    const char32_t glyph = GlyphForByte(byte);
    if (glyph == 0) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "\\x%02X", byte);
        return buffer;
    }
    return EncodeUtf8(glyph);
}

}  // namespace kestrum::screenc
