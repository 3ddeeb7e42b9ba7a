// The table of the duplicate and quality checks: every check of the checks
// menu on generated user bases of 2,000, 10,000 and 65,535 users, in
// seconds from Enter to the written report, with its findings and peak
// memory; beside it, the pair comparisons done with a positioned read per
// pair at 2,000 users.
#pragma once

namespace kestrum::bench {

void RunChecksBenchTable();

}  // namespace kestrum::bench
