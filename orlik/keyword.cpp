/*
 * Looks up the jobs in one fixed table, by enum value for their details or by name for the enum
 * value. Lookups scan the rows in order and return the first match. The table is constant, so the
 * references and spans handed out stay good for the whole run.
 */
#include "orlik/keyword.h"

namespace kestrum::orlik {

namespace {

constexpr KeywordInfo kKeywords[] = {
    {Keyword::Usage, "USAGE", "", true},
    {Keyword::SystemCalls, "SYS", "SYSINFO!USERS", true},
    {Keyword::LastCallers, "LAS", "LASTCALL", true},
    {Keyword::TypeA, "TYA", "USERS", false},
    {Keyword::TypeB, "TYB", "USERS", false},
    {Keyword::TypeC, "TYC", "USERS", false},
    {Keyword::TypeD, "TYD", "USERS", false},
    {Keyword::Game, "GAM", "USERS", true},
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

}  // namespace

std::span<const KeywordInfo> Keywords() { return kKeywords; }

const KeywordInfo& InfoOf(Keyword keyword) {
    for (const KeywordInfo& info : kKeywords) {
        if (info.keyword == keyword) return info;
    }
    // A value with no row gets the first one, USAGE, so the returned reference is always bound to
    // a row.
    return kKeywords[0];
}

std::optional<Keyword> KeywordNamed(std::string_view name) {
    for (const KeywordInfo& info : kKeywords) {
        if (SameIgnoringCase(info.name, name)) return info.keyword;
    }
    return std::nullopt;
}

}  // namespace kestrum::orlik
