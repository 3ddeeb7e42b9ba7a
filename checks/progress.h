// The progress bar of a check: one block per iteration of the outer loop,
// filling columns 17 to 66 of row 14 from left to right.
#pragma once

#include "lib/context.h"

namespace kestrum::checks {

// The column of step `step` out of 0..last, computed in five-place fixed
// point as the bar always was: 17 + step / (last / 49.5).
int ProgressColumn(long step, long last);

void ShowProgress(Kestrum& k, long step, long last);
// Every cell of the bar, as at the end of a pass.
void ShowFullProgress(Kestrum& k);

}  // namespace kestrum::checks
