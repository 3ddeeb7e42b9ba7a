// What the environment says about the terminal: colour or monochrome, and
// whether it takes code page 437 bytes instead of UTF-8.
#pragma once

#include "host/ansi_writer.h"
#include "host/dos_path.h"

namespace kestrum::host {

// Monochrome with NO_COLOR set (to anything), or TERM unset, empty or
// "dumb"; raw code page 437 with KESTRUM_CHARSET=cp437.
DisplayOptions DisplayOptionsFrom(const EnvLookup& env);

}  // namespace kestrum::host
