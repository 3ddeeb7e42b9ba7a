/*
 * Copies the process environment into a list, builds lookups over such a list, and reads whole
 * numbers from setting texts.
 */
#include "host/environment.h"

extern char** environ;

namespace kestrum::host {

std::vector<std::string> ProcessEnvironmentList() {
    std::vector<std::string> entries;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) entries.emplace_back(*e);
    return entries;
}

EnvLookup LookupIn(std::vector<std::string> entries) {
    return [entries = std::move(entries)](const std::string& name) -> std::optional<std::string> {
        for (const auto& e : entries) {
            // The size test keeps the index of '=' in range, and the '=' stops PATH from matching
            // PATHS=x. An entry "A=" gives an empty text, not nothing.
            if (e.size() > name.size() && e.compare(0, name.size(), name) == 0 && e[name.size()] == '=') {
                return e.substr(name.size() + 1);
            }
        }
        return std::nullopt;
    };
}

std::optional<long> WholeNumberUpTo(std::string_view text, long most) {
    if (text.empty()) return std::nullopt;
    long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Tested after each digit: with `most` 100, "1015" ends at 101.
        if (value > most) return std::nullopt;
    }
    return value;
}

}  // namespace kestrum::host
