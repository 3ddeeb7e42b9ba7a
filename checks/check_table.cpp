/*
 * Scans kChecks in order for a name; the result points into that constant table, so nobody frees
 * it.
 */
#include "checks/check_table.h"

#include <algorithm>
#include <cctype>

namespace kestrum::checks {

const CheckDefinition* CheckNamed(std::string_view name) {
    const auto same = [&](const CheckDefinition& c) {
        // Both ends are given, so lengths must match too: "birth" does not find "birthday".
        return std::equal(c.name.begin(), c.name.end(), name.begin(), name.end(), [](char a, char b) {
            // tolower is undefined for negative char values, hence the casts.
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    const auto* found = std::find_if(std::begin(kChecks), std::end(kChecks), same);
    return found == std::end(kChecks) ? nullptr : found;
}

}  // namespace kestrum::checks
