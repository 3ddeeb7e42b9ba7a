// The processor class found at start-up and the delay limit derived from it:
// the tune and the wipes count in loops, so faster processors count further.
#pragma once

#include <array>

namespace kestrum::console {

struct SpeedClass {
    static constexpr std::array<int, 6> kDelayLimits{15, 20, 20, 60, 100, 120};

    int processor = 4;
    int delayLimit = 100;

    static SpeedClass fromProcessor(int code) {
        if (code < 0 || code >= static_cast<int>(kDelayLimits.size())) code = 4;
        return SpeedClass{code, kDelayLimits[static_cast<std::size_t>(code)]};
    }
};

}  // namespace kestrum::console
