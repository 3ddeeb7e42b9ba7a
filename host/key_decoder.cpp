#include "host/key_decoder.h"

#include <utility>

#include "host/cp437.h"

namespace kestrum::host {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
// Longer parameter strings are not keys; they are kept short so a flood of
// digits cannot grow the buffer.
constexpr std::size_t kMaxParams = 16;

bool IsFinalByte(std::uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }
bool IsParamOrIntermediate(std::uint8_t byte) { return byte >= 0x20 && byte <= 0x3F; }

// The first number of a parameter string such as "1;5"; nothing when it
// does not start with a digit (private sequences, empty parameters).
std::optional<int> FirstParam(const std::string& params) {
    if (params.empty() || params[0] < '0' || params[0] > '9') return std::nullopt;
    int value = 0;
    for (char c : params) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 1000) return std::nullopt;
    }
    return value;
}

// Keys shared by CSI and SS3 finals: arrows, Home, End, F1-F4.
std::optional<std::uint8_t> LetterKey(char final) {
    switch (final) {
        case 'A': return scan::kUp;
        case 'B': return scan::kDown;
        case 'C': return scan::kRight;
        case 'D': return scan::kLeft;
        case 'H': return scan::kHome;
        case 'F': return scan::kEnd;
        case 'P': return scan::kF1;
        case 'Q': return scan::kF1 + 1;
        case 'R': return scan::kF1 + 2;
        case 'S': return scan::kF1 + 3;
        default: return std::nullopt;
    }
}

// `CSI n ~` keys.
std::optional<std::uint8_t> TildeKey(int number) {
    switch (number) {
        case 1:
        case 7: return scan::kHome;
        case 4:
        case 8: return scan::kEnd;
        case 2: return scan::kIns;
        case 3: return scan::kDel;
        case 5: return scan::kPgUp;
        case 6: return scan::kPgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return static_cast<std::uint8_t>(scan::kF1 + (number - 11));
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return static_cast<std::uint8_t>(scan::kF1 + 5 + (number - 17));
        default: return std::nullopt;
    }
}

}  // namespace

void KeyDecoder::feed(std::uint8_t byte) {
    switch (state_) {
        case State::Ground: ground(byte); return;
        case State::Escape:
            if (byte == '[') {
                state_ = State::Csi;
            } else if (byte == 'O') {
                state_ = State::Ss3;
            } else if (byte == kEsc) {
                // The first of two was the Escape key; the second may begin a sequence.
                emit(27, false);
            } else {
                // Escape and a byte at once that begin no sequence: the
                // terminal's Alt (meta) key, which no part of the program
                // answers to. Taking it for Escape and then a letter would
                // end a menu the sysop never left.
                reset();
                if (byte >= 0x80) {
                    ground(byte);
                    altCharacter_ = state_ == State::Utf8;
                }
            }
            return;
        case State::Csi:
        case State::Ss3:
        case State::LinuxFunction: sequenceByte(byte); return;
        case State::Utf8: utf8Byte(byte); return;
    }
}

void KeyDecoder::timeout() {
    switch (state_) {
        case State::Escape: emit(27, false); break;
        // Escape, then [ or O typed quickly: the terminal would have sent
        // the rest of a sequence at once.
        case State::Csi:
        case State::Ss3:
            if (params_.empty()) {
                emit(27, false);
                emit(state_ == State::Csi ? '[' : 'O', false);
            }
            break;
        default: break;
    }
    reset();
}

std::optional<Key> KeyDecoder::take() {
    if (keys_.empty()) return std::nullopt;
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::clear() {
    keys_.clear();
    altCharacter_ = false;
    reset();
}

void KeyDecoder::ground(std::uint8_t byte) {
    if (byte == kEsc) {
        state_ = State::Escape;
    } else if (byte == 10 || byte == 13) {
        emit(13, false);
    } else if (byte == 127 || byte == 8) {
        emit(8, false);
    } else if (byte == 0) {
        // Ctrl-Space: no character code a PC program could tell from "no key".
    } else if (byte < 0x80) {
        emit(byte, false);
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        state_ = State::Utf8, codePoint_ = byte & 0x1F, continuationsLeft_ = 1, smallestCodePoint_ = 0x80;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        state_ = State::Utf8, codePoint_ = byte & 0x0F, continuationsLeft_ = 2, smallestCodePoint_ = 0x800;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        state_ = State::Utf8, codePoint_ = byte & 0x07, continuationsLeft_ = 3, smallestCodePoint_ = 0x10000;
    }
    // Any other byte of 0x80 and up cannot start a character: dropped.
}

void KeyDecoder::sequenceByte(std::uint8_t byte) {
    if (byte < 0x20 || byte > 0x7E) {
        // A control or 8-bit byte cannot be part of a sequence: the
        // sequence was cut off. Drop it and take the byte afresh.
        reset();
        ground(byte);
        return;
    }
    if (state_ == State::LinuxFunction) {
        if (byte >= 'A' && byte <= 'E') emit(static_cast<std::uint8_t>(scan::kF1 + (byte - 'A')), true);
        reset();
        return;
    }
    if (state_ == State::Csi && byte == '[' && params_.empty()) {
        state_ = State::LinuxFunction;
        return;
    }
    if (IsParamOrIntermediate(byte)) {
        if (params_.size() < kMaxParams) params_.push_back(static_cast<char>(byte));
        return;
    }
    if (IsFinalByte(byte)) {
        if (state_ == State::Csi) {
            finishCsi(static_cast<char>(byte));
        } else {
            finishSs3(static_cast<char>(byte));
        }
    }
    reset();
}

void KeyDecoder::finishCsi(char final) {
    const std::optional<int> number = FirstParam(params_);
    const bool privateForm = !params_.empty() && !number;
    if (privateForm) return;  // replies and mouse reports, never keys
    if (final == '~') {
        if (!number) return;
        if (auto key = TildeKey(*number)) emit(*key, true);
        return;
    }
    // `CSI 1 ; 5 A` is Ctrl-Up: the modifier is dropped. Any first number but
    // 1 is something else (a cursor report ends in R, too).
    if (number && *number != 1) return;
    if (auto key = LetterKey(final)) emit(*key, true);
}

void KeyDecoder::finishSs3(char final) {
    if (auto key = LetterKey(final)) emit(*key, true);
}

void KeyDecoder::utf8Byte(std::uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {
        // The character was cut off; this byte starts something new.
        altCharacter_ = false;
        reset();
        ground(byte);
        return;
    }
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    if (--continuationsLeft_ > 0) return;
    const char32_t point = codePoint_;
    const bool wellFormed = point >= smallestCodePoint_ && point <= 0x10FFFF && (point < 0xD800 || point > 0xDFFF);
    reset();
    const bool alt = std::exchange(altCharacter_, false);
    if (!wellFormed || alt) return;
    if (auto byteValue = Cp437FromCodePoint(point)) emit(*byteValue, false);
}

void KeyDecoder::emit(std::uint8_t code, bool extended) { keys_.push_back(Key{code, extended}); }

void KeyDecoder::reset() {
    state_ = State::Ground;
    params_.clear();
    codePoint_ = 0;
    continuationsLeft_ = 0;
    smallestCodePoint_ = 0;
}

}  // namespace kestrum::host
