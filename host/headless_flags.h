// The options of a headless run, which kestrum and its companion both take
// before anything of their own: how they are read from a command line, and
// what the run made of them at the start and at the end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/backend.h"
#include "host/command_line_error.h"
#include "host/headless_backend.h"

namespace kestrum::host {

struct HeadlessFlags {
    bool headless = false;
    bool mono = false;
    std::string keysPath;
    std::string dumpPath;
    std::string dumpRawPath;
    std::string tracePath;
    std::optional<Date> today;
};

// When args[i] is one of --headless --keys --dump --dump-raw --trace --today
// --mono, takes it into `flags` (moving i past its value) and gives true;
// false for any other argument; an error for a missing or wrong value.
std::variant<bool, CommandLineError> TakeHeadlessFlag(const std::vector<std::string>& args, std::size_t& i,
                                                      HeadlessFlags& flags);

// The error when an option that only a headless run takes came without
// --headless.
std::optional<CommandLineError> HeadlessOnlyError(const HeadlessFlags& flags);

// The back end's options: the key script read and parsed, the trace, the
// date (--today, else KESTRUM_TODAY of `environment`) and the display kind.
// Nothing when they are made; otherwise what is wrong, in words ("FILE:
// what").
std::optional<std::string> LoadHeadlessOptions(const HeadlessFlags& flags, const std::vector<std::string>& environment,
                                               HeadlessOptions& options);

// Writes the --dump and --dump-raw files of the last screen, where asked.
void WriteDumps(const HeadlessFlags& flags, const ScreenView& screen);

}  // namespace kestrum::host
