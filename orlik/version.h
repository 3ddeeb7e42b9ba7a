// The companion's name and version, as its frame shows it and --version
// prints it.
#pragma once

#include <string_view>

namespace kestrum::orlik {

inline constexpr std::string_view kProgramVersion = "ORLIK v1.02";

}  // namespace kestrum::orlik
