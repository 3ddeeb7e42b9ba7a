/*
 * Derives the display options from environment lookups alone, so a test can pass in a made-up
 * environment.
 */
#include "host/terminal_options.h"

#include <algorithm>
#include <cctype>

namespace kestrum::host {

DisplayOptions DisplayOptionsFrom(const EnvLookup& env) {
    DisplayOptions options;
    const std::optional<std::string> term = env("TERM");
    options.monochrome = env("NO_COLOR").has_value() || !term || term->empty() || *term == "dumb";
    std::string charset = env("KESTRUM_CHARSET").value_or("");
    // tolower needs a non-negative value, hence the unsigned char; CP437 and cp437 then both
    // match.
    std::transform(charset.begin(), charset.end(), charset.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    options.rawCp437 = charset == "cp437";
    return options;
}

}  // namespace kestrum::host
