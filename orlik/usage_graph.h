// USAGE: the busy minutes of each hour of one line's day as a bar chart,
// one line of USAGE.CFG at a time; Left and Right (and the digits) switch
// lines, Escape leaves.
#pragma once

#include "orlik/orlik.h"

namespace kestrum::orlik {

void ShowUsageGraph(Orlik& o);

// The chart's rows and columns, for the tests.
namespace usage_chart {
constexpr int kTop = 5;        // the row of the tallest bar's top
constexpr int kRows = 12;      // each row two half-blocks high
constexpr int kBaseline = kTop + kRows;
constexpr int kFirstBar = 7;   // hour 0's first column; each hour 3 columns, bars 2 wide
constexpr int kBarStep = 3;
}  // namespace usage_chart

// A bar's height in half rows (0 to 2 x kRows), scaled to the largest hour;
// any busy minute shows as at least one half row.
int BarHalfRows(unsigned minutes, unsigned largest);

}  // namespace kestrum::orlik
