// The exact-match rule (same password, same date of birth, same birthday):
// a pair is reported when the compared positions of its two users' copied
// fields hold equal bytes and the first user's value is not the absent one
// (all four password bytes 255; a date starting with a space).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "checks/check_definition.h"
#include "checks/pair_rule.h"
#include "checks/work_file.h"

namespace kestrum::checks {

bool PasswordAbsent(const std::uint8_t* field);
bool DateAbsent(const std::uint8_t* field);

// The compared bytes of one user's copied field packed into one number;
// nothing when the value is absent and so never reported.
std::optional<std::uint64_t> ExactKey(const CheckDefinition& check, const std::uint8_t* field);

// Whether a pair is reported, comparing position by position as the check
// was first written; the plain loops of the tests and the benchmark use it.
bool ExactPairMatches(const CheckDefinition& check, const std::uint8_t* first, const std::uint8_t* second);

// Groups the users by their compared bytes once, then gives each first
// user's later group members without a pair loop.
std::unique_ptr<PairRule> MakeExactRule(const CheckDefinition& check, const WorkImage& image);

}  // namespace kestrum::checks
