// The eight jobs the companion does, each named by the keyword kestrum
// starts it with.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace kestrum::orlik {

enum class Keyword { Usage, SystemCalls, LastCallers, TypeA, TypeB, TypeC, TypeD, Game };

struct KeywordInfo {
    Keyword keyword;
    std::string_view name;      // as kestrum passes it, in capitals
    std::string_view argument;  // what the one argument names, for the usage; empty: none
    // The job needs keys from a person (or a headless script); the exports
    // run wherever they are started.
    bool interactive;
};

std::span<const KeywordInfo> Keywords();
const KeywordInfo& InfoOf(Keyword keyword);
// The keyword of a name in any case.
std::optional<Keyword> KeywordNamed(std::string_view name);

}  // namespace kestrum::orlik
