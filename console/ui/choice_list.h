// A framed list in the middle of the screen to choose one line from: Up
// and Down move the bar, Enter chooses, Escape leaves with nothing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/context.h"

namespace kestrum::console {

// The index of the chosen line; the bar starts on the first. Lines longer
// than the box are cut; at most the lines that fit are shown, the bar
// scrolling the rest into view.
std::optional<std::size_t> ChooseFromList(Kestrum& k, const std::string& title, const std::vector<std::string>& lines,
                                          const std::string& help);

}  // namespace kestrum::console
