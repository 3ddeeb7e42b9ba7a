// Every finding of a check without the screen and without the report's
// limit of 801, for the command line: the pairs of a pair check from its
// work file through the same rule as the pass, the fields of the garbage
// check from the user file by the same test. The order is the report's, so
// the first 801 findings are the report's entries.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "checks/check_table.h"
#include "checks/file_trouble.h"
#include "console/text.h"
#include "lib/context.h"

namespace kestrum::checks {

struct CheckedUser {
    long record = 0;
    text::Text name;   // as stored, without the report's padding
    text::Text value;  // the compared field (empty for the password check)
};

struct CheckFinding {
    CheckedUser first;
    std::optional<CheckedUser> second;  // nothing for the garbage check
    std::string_view field;             // "name", "handle", "location", "voice-phone", ...
};

struct CheckFindings {
    std::vector<CheckFinding> findings;
    // Why the findings are not complete (the work file could not be made
    // or read whole); there are then none.
    std::optional<FileTrouble> trouble;
};

// `progress(done, total)` follows the pass.
using FindingsProgress = std::function<void(long done, long total)>;

CheckFindings FindAllFindings(Kestrum& k, const CheckDefinition& check, const FindingsProgress& progress);

}  // namespace kestrum::checks
