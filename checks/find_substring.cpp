/*
 * Searches in one forward pass: AB in AAB mismatches at h = 2, restarts at 3, fails again and
 * gives 0.
 */
#include "checks/find_substring.h"

namespace kestrum::checks {

int FindSubstring(std::string_view haystack, std::string_view pattern) {
    std::size_t start = 1;
    std::size_t h = 1;
    std::size_t p = 1;
    for (;;) {
        // Tested before the haystack's end, so a match that finishes on its last character still
        // counts.
        if (p > pattern.size()) return static_cast<int>(start);
        if (h > haystack.size()) return 0;
        if (haystack[h - 1] == pattern[p - 1]) {
            ++h;
            ++p;
        } else {
            ++h;
            p = 1;
            start = h;
        }
    }
}

}  // namespace kestrum::checks
