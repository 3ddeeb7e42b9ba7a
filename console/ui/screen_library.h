// The screen library: ready-made 80 x 25 backgrounds in KESTRUM.OVR, image k
// at byte k x 4000. SHOWSCREEN copies one image onto the screen.
#pragma once

#include "lib/context.h"

namespace kestrum::console {

constexpr int kImageBytes = 4000;
// Only offsets 0-3900 of an image are drawn: the character of row 24,
// column 30 is the last byte.
constexpr int kImageBytesDrawn = 3901;

// Draws image `index`; any failure enters the fatal handler (2 when the
// file is missing). A short file draws black cells from its end on.
void SHOWSCREEN(Kestrum& k, int index);

}  // namespace kestrum::console
