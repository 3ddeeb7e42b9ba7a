// The value entry of a selection: screen 5 with the criterion's title and a
// digit field (five digits for a security level, two for an age).
#pragma once

#include <optional>

#include "lib/context.h"
#include "massedit/criterion.h"

namespace kestrum::massedit {

// The accepted value 0-65535, or nothing when Escape cancelled the entry.
// A larger value is refused silently and asked for again.
std::optional<long> EnterSelectionValue(Kestrum& k, const Criterion& c);

}  // namespace kestrum::massedit
