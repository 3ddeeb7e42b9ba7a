// Key scripts of the headless mode: whitespace-separated tokens, "#" starts a
// comment to the end of the line. <Enter> <Esc> <BS> <Tab> <Space>, the
// extended keys <Up> <Down> <Left> <Right> <Home> <End> <PgUp> <PgDn> <Ins>
// <Del> <F1>..<F10>, <N> a plain key of code N (1-255), <xN> an extended key
// of scan code N; any other token is one plain key per byte (a byte 0, which
// no key gives, is refused).
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/backend.h"

namespace kestrum::host {

struct KeyScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Throws KeyScriptError naming the bad token.
std::vector<Key> ParseKeyScript(std::string_view script);

// The whole text of a key script file. Throws KeyScriptError naming the path
// when there is no file to read there: nothing at the path, no access, or a
// folder (which opens for reading on this host and would read as no keys).
std::string ReadKeyScriptFile(const std::string& path);

}  // namespace kestrum::host
