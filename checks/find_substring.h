// The left-to-right search of the similarity checks. After a mismatch it
// goes on with the character after the mismatching one and starts the
// pattern again there: it never steps back, so some real occurrences are
// missed (AB is not found in AAB). The reports depend on exactly that.
#pragma once

#include <string_view>

namespace kestrum::checks {

// The position (from 1) where `pattern` is found in `haystack`, or 0. An
// empty pattern is found at 1, even in an empty haystack.
int FindSubstring(std::string_view haystack, std::string_view pattern);

}  // namespace kestrum::checks
