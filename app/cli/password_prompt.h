// A password asked on the terminal: the prompt on standard error, the
// answer read from standard input with echo off (put back afterwards,
// whatever happens), never from a pipe or a file.
#pragma once

#include <optional>
#include <string>

namespace kestrum::app::cli {

// Whether standard input is a terminal to ask on.
bool CanAskPassword();

// The line typed, without its line end; nothing at the input's end or when
// a signal came.
std::optional<std::string> AskPassword(const std::string& prompt);

}  // namespace kestrum::app::cli
