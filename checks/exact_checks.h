// The exact-match checks: same password, same date of birth, same
// birthday. A pair is reported when the compared bytes of its two users are
// equal and the first user's value is not the absent one (all four password
// bytes 255; a date starting with a space).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "checks/check_table.h"
#include "checks/pair_rule.h"
#include "checks/work_file.h"

namespace kestrum::checks {

// The compared bytes of one user's copied field (positions 0, 1, 2, 3 for
// the password; 0, 1, 3, 4, 6, 7 for the date of birth; 0, 1, 3, 4 for the
// birthday), packed into one number; nothing when the value is absent and
// so never reported.
std::optional<std::uint64_t> ExactKey(CheckKind kind, const std::uint8_t* field);

// Whether a pair is reported, comparing position by position as the check
// was first written; the plain loops of the tests and the benchmark use it.
bool ExactPairMatches(CheckKind kind, const std::uint8_t* first, const std::uint8_t* second);

// Groups the users by their compared bytes once, then gives each first
// user's later group members without a pair loop.
std::unique_ptr<PairRule> MakeExactRule(CheckKind kind, const WorkImage& image, std::string_view label);

}  // namespace kestrum::checks
