// The code page 437 glyph table, and its inverse for typed characters.
#include "host/cp437.h"

#include <array>

namespace kestrum::host {
namespace {

// clang-format off
constexpr std::array<std::string_view, 256> kGlyphs = {
    // 0x00-0x1F: the PC shows the control bytes as symbols.
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
    // 0x20-0x7F: ASCII, with the house for DEL.
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",
    // 0x80-0xFF
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};
// clang-format on

// The table holds well-formed UTF-8 only, so decoding needs no checks.
constexpr char32_t FirstCodePoint(std::string_view utf8) {
    // The cast through unsigned char matters where char is signed: byte 0xE2 would otherwise widen
    // to 0xFFFFFFE2, pass none of the range tests below and be decoded as a four-byte form.
    auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(utf8[i])); };
    const char32_t lead = byte(0);
    if (lead < 0x80) return lead;
    if (lead < 0xE0) return ((lead & 0x1F) << 6) | (byte(1) & 0x3F);
    // For example "░" is stored as E2 96 91, which gives 0x2000 | 0x580 | 0x11 = U+2591.
    if (lead < 0xF0) return ((lead & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    return ((lead & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F);
}

// Slot i belongs to byte 0x80 + i. Decoding the glyphs once, at compile time, leaves the inverse
// search with plain integer comparisons.
constexpr std::array<char32_t, 128> UpperHalfCodePoints() {
    std::array<char32_t, 128> points{};
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = FirstCodePoint(kGlyphs[0x80 + i]);
    return points;
}

constexpr std::array<char32_t, 128> kUpperHalf = UpperHalfCodePoints();

}  // namespace

// The index needs no check because a byte cannot exceed 255. The view points at a string literal,
// so it stays valid for the whole run.
std::string_view Cp437ToUtf8(std::uint8_t byte) { return kGlyphs[byte]; }

char32_t Cp437CodePoint(std::uint8_t byte) { return FirstCodePoint(kGlyphs[byte]); }

// Scans the upper half from 0x80 upwards. ASCII is not in that half, so U'A' gives nothing and a
// caller has to handle plain characters itself; the house of 0x7F is not found either.
std::optional<std::uint8_t> Cp437FromCodePoint(char32_t codePoint) {
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        // U+00C7 sits in slot 0 and gives 0x80, U+00A0 in slot 127 gives 0xFF, so the sum always
        // fits a byte.
        if (kUpperHalf[i] == codePoint) return static_cast<std::uint8_t>(0x80 + i);
    }
    return std::nullopt;
}

}  // namespace kestrum::host
