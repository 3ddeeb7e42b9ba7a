/*
 * Turns the text of a key script into the list of keys it stands for. ReadKeyScriptFile fetches
 * the whole file and ParseKeyScript splits the text into tokens, handing those in angle brackets
 * to BracketKey. The two do not call each other, so a script can also be parsed from memory.
 * Failures that either detects are thrown as KeyScriptError.
 */
#include "host/key_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <utility>

namespace kestrum::host {

namespace {

struct NamedKey {
    std::string_view name;
    Key key;
};

// Names match exactly, case included: <enter> is refused.
constexpr std::array<NamedKey, 25> kNamedKeys{{
    {"Enter", {13, false}}, {"Esc", {27, false}}, {"BS", {8, false}},
    {"Tab", {9, false}},    {"Space", {32, false}},
    {"Up", {72, true}},     {"Down", {80, true}}, {"Left", {75, true}},
    {"Right", {77, true}},  {"Home", {71, true}}, {"End", {79, true}},
    {"PgUp", {73, true}},   {"PgDn", {81, true}}, {"Ins", {82, true}},
    {"Del", {83, true}},    {"F1", {59, true}},   {"F2", {60, true}},
    {"F3", {61, true}},     {"F4", {62, true}},   {"F5", {63, true}},
    {"F6", {64, true}},     {"F7", {65, true}},   {"F8", {66, true}},
    {"F9", {67, true}},     {"F10", {68, true}},
}};

// Parsing into an int lets 256 be refused instead of wrapping to 0 in a byte. All the text must be
// used up, so "12a" fails too. On false, value may already have been changed.
bool ParseCode(std::string_view digits, int& value) {
    if (digits.empty()) return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return ec == std::errc() && end == digits.data() + digits.size() && value >= 1 && value <= 255;
}

// A token in angle brackets: a named key, <N> or <xN>.
Key BracketKey(std::string_view token) {
    // The caller has checked for both brackets, so the size is at least 2; "<>" leaves an empty
    // name, which ends at the throw below.
    const std::string_view inner = token.substr(1, token.size() - 2);
    for (const auto& named : kNamedKeys) {
        if (named.name == inner) return named.key;
    }
    int value = 0;
    if (!inner.empty() && inner[0] == 'x' && ParseCode(inner.substr(1), value)) {
        return Key{static_cast<std::uint8_t>(value), true};
    }
    if (ParseCode(inner, value)) return Key{static_cast<std::uint8_t>(value), false};
    throw KeyScriptError("bad key in script: " + std::string(token));
}

// The token as an error message can hold it: a byte 0 written as \0.
std::string WithZerosShown(std::string_view token) {
    // what() gives a C string, which a raw byte 0 would cut short.
    std::string shown;
    for (char b : token) shown += b == '\0' ? std::string("\\0") : std::string(1, b);
    return shown;
}

// Reads the descriptor to its end into `into`; 0, or the errno of the
// failure.
int ReadAll(int fd, std::string& into) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    char chunk[4096];
    for (;;) {
        // A read may give fewer bytes than asked for, so only 0 means the end; a read interrupted
        // by a signal is tried again.
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) return 0;
        if (n > 0) {
            into.append(chunk, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            return errno;
        }
    }
}

[[noreturn]] void CannotRead(const std::string& path, int why) {
    throw KeyScriptError("cannot read key script " + path + ": " + std::strerror(why));
}

}  // namespace

std::string ReadKeyScriptFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) CannotRead(path, errno);
    std::string script;
    // The error is kept in a variable because close() may change errno, and thrown only after the
    // descriptor is closed.
    const int why = ReadAll(fd, script);
    ::close(fd);
    if (why != 0) CannotRead(path, why);
    return script;
}

std::vector<Key> ParseKeyScript(std::string_view script) {
    std::vector<Key> keys;
    std::size_t i = 0;
    while (i < script.size()) {
        const char c = script[i];
        // Only a # at the start of a token begins a comment: a#b is three plain keys.
        if (c == '#') {
            while (i < script.size() && script[i] != '\n') ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < script.size() && script[end] != ' ' && script[end] != '\t' &&
               script[end] != '\n' && script[end] != '\r' && script[end] != '\f' &&
               script[end] != '\v') {
            ++end;
        }
        // Never empty, since the byte at i is not whitespace; front() relies on that.
        const std::string_view token = script.substr(i, end - i);
        if (token.size() >= 2 && token.front() == '<' && token.back() == '>') {
            keys.push_back(BracketKey(token));
        } else if (token.front() == '<' && token.size() > 1) {
            throw KeyScriptError("bad key in script: " + std::string(token));
        } else if (token.find('\0') != std::string_view::npos) {
            // No key gives a byte 0: the console would read it as no key at all.
            throw KeyScriptError("bad key in script: " + WithZerosShown(token));
        } else {
            // Bytes are taken as they are, not converted to CP437: an e acute saved as UTF-8 gives
            // two keys, 195 and 169, where <130> gives the single CP437 code.
            for (char b : token) keys.push_back(Key{static_cast<std::uint8_t>(b), false});
        }
        i = end;
    }
    return keys;
}

}  // namespace kestrum::host
