// The field menu: what to change for the selected users. Two columns with a
// light bar each: items 0-17 at column 26, items 18-30 at column 47. The
// item number carries the meaning on: 0-2 and 19-22 numeric fields, 3-18
// attribute switches (bit = item - 3), 23-30 flags A-D on and off.
#pragma once

#include <optional>
#include <string_view>

#include "lib/context.h"
#include "massedit/criterion.h"

namespace kestrum::massedit {

constexpr int kFieldMenuItems = 31;
constexpr int kFirstRightItem = 18;

struct FieldMenuItem {
    int row;
    int col;
    std::string_view text;
};

const FieldMenuItem& FieldMenuEntry(int item);

// The item chosen with Enter, or nothing for Escape.
std::optional<int> RunFieldMenu(Kestrum& k, const Criterion& c);

}  // namespace kestrum::massedit
