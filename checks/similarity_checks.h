// The similarity checks (handles, names, data and voice telephone numbers)
// as a pair rule over the work file in memory. Candidate pairs come from an
// index of the distinct texts rather than from a pair loop; each candidate
// is then decided by the exact rule, and the first users of a stretch are
// shared out over the processor's cores.
#pragma once

#include <memory>
#include <string_view>

#include "checks/check_definition.h"
#include "checks/pair_rule.h"
#include "checks/similarity_rule.h"
#include "checks/work_file.h"

namespace kestrum::checks {

// Where a user's compared text stands in its work record: the name at the
// record's start for the names check, the copied field otherwise.
long ComparedTextOffset(const CheckDefinition& check, const WorkImage& image, long user);

// The label of a telephone entry: the two numbers, "/", and two spaces.
text::Text PhoneLabel(std::string_view a, std::string_view b);

std::unique_ptr<PairRule> MakeSimilarityRule(const CheckDefinition& check, const WorkImage& image);
// threads: how many to share a stretch over (0: one per core).
std::unique_ptr<PairRule> MakeSimilarityRuleOn(const CheckDefinition& check, const WorkImage& image,
                                               unsigned threads);

}  // namespace kestrum::checks
