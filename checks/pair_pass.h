// The pass shared by the seven pair checks: the report is started, the work
// file built and read into memory, and for every first user the progress
// block, the status line and that user's findings are shown in order (the
// status lines as PassStatus draws them); then the report is finished and
// shown.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "checks/check_table.h"
#include "checks/pair_rule.h"
#include "checks/work_file.h"
#include "lib/context.h"

namespace kestrum::checks {

// First users are looked at in stretches of this many: the findings of a
// stretch are computed, then its status lines and findings are shown.
constexpr long kStretch = 1024;

std::unique_ptr<PairRule> MakeRule(const CheckDefinition& check, const WorkImage& image);

// title: the check's title followed by the report date.
void RunPairPass(Kestrum& k, const CheckDefinition& check, std::string_view title, const std::string& workFileName);

}  // namespace kestrum::checks
