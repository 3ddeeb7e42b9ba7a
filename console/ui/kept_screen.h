// The screen under a box, given back when the box closes: a box that went
// would otherwise leave pieces of itself behind, and boxes drawn one over
// another would mix.
#pragma once

#include <algorithm>
#include <array>

#include "lib/context.h"

namespace kestrum::console {

class KeptScreen {
public:
    explicit KeptScreen(Kestrum& k) : k_(k), row_(k.con.row()), col_(k.con.col()) {
        std::copy_n(k.con.screen(), kScreenBytes, cells_.begin());
    }
    // Given back as the box closes; the cursor goes back to where it was.
    void giveBack() {
        std::copy(cells_.begin(), cells_.end(), k_.con.screen());
        k_.con.touched();
        k_.con.MOVETO(row_, col_);
    }

private:
    Kestrum& k_;
    std::array<std::uint8_t, kScreenBytes> cells_{};
    int row_;
    int col_;
};

}  // namespace kestrum::console
