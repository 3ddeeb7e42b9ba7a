// D and M in the report viewer: the highlighted finding acted on. D marks
// the finding's second user deleted (its only user, for a finding about
// one user); M merges the second user into the first. Each asks first,
// naming both users and their records, and goes through the write gate
// (callers on line, the journal), so Undo takes it back.
#pragma once

#include <optional>

#include "console/text.h"
#include "host/keys.h"
#include "lib/context.h"

namespace kestrum::checks {

// The records of a report's finding, in the report's order.
struct FindingRecords {
    long first = 0;
    text::Text firstName;
    std::optional<long> second;
    text::Text secondName;
};

// Whether `key` is D or M (either case); then it has been acted on.
bool ActOnFinding(Kestrum& k, host::Key key, const FindingRecords& finding);

}  // namespace kestrum::checks
