// When two users' handles, names or telephone numbers count as alike. The
// texts are compared in their comparison form (letters upper-cased, trailing
// spaces removed); handles are alike when one contains the other, names and
// numbers also when a leading or trailing part of the second, of a length
// taken from the first, occurs in the first. The relation is not symmetric.
#pragma once

#include <string_view>

#include "checks/check_definition.h"
#include "console/numbers.h"
#include "console/text.h"

namespace kestrum::checks {

// a-z to A-Z, nothing else changed, then the trailing spaces removed.
text::Text ComparisonForm(std::string_view shown);

// The part length k = L - L / f in five-place fixed point, cut to its whole
// part: f is 4.1 for names and 3.5 for telephone numbers.
int PartLength(int length, Likeness likeness);

// Whether the pair (first text a, second text b) is reported; both in
// comparison form.
bool SimilarPair(std::string_view a, std::string_view b, Likeness likeness);

}  // namespace kestrum::checks
