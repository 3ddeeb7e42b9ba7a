// Turns the bytes a terminal sends into PC keys. A pure state machine: the
// caller feeds bytes as they arrive and says when the Escape timeout passed,
// so tests give the time themselves.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "host/backend.h"

namespace kestrum::host {

namespace scan {
constexpr std::uint8_t kF1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t kHome = 71;
constexpr std::uint8_t kUp = 72;
constexpr std::uint8_t kPgUp = 73;
constexpr std::uint8_t kLeft = 75;
constexpr std::uint8_t kRight = 77;
constexpr std::uint8_t kEnd = 79;
constexpr std::uint8_t kDown = 80;
constexpr std::uint8_t kPgDn = 81;
constexpr std::uint8_t kIns = 82;
constexpr std::uint8_t kDel = 83;
}  // namespace scan

class KeyDecoder {
public:
    void feed(std::uint8_t byte);
    // The Escape timeout passed with no further byte: a lone Escape is the
    // Escape key, a cut-off sequence is dropped.
    void timeout();

    // The next decoded key, oldest first.
    std::optional<Key> take();

    // Bytes of an unfinished sequence are waiting: the caller should call
    // timeout() if nothing follows soon.
    bool midSequence() const { return state_ != State::Ground; }

    // Drops decoded keys and any unfinished sequence.
    void clear();

private:
    enum class State { Ground, Escape, Csi, Ss3, LinuxFunction, Utf8 };

    void ground(std::uint8_t byte);
    void sequenceByte(std::uint8_t byte);
    void finishCsi(char final);
    void finishSs3(char final);
    void utf8Byte(std::uint8_t byte);
    void emit(std::uint8_t code, bool extended);
    void reset();

    State state_ = State::Ground;
    std::string params_;  // parameter bytes of the sequence under way
    char32_t codePoint_ = 0;
    int continuationsLeft_ = 0;
    char32_t smallestCodePoint_ = 0;
    bool altCharacter_ = false;  // the character being decoded came with Alt: dropped
    std::deque<Key> keys_;
};

}  // namespace kestrum::host
