// How a cell's PC attribute looks on a monochrome terminal. Dark grey, the
// colour the screens use for captions, hints and frames, is shown dim
// rather than hidden as a monochrome adapter hid it: no colour must never
// mean less text. Only black on black stays concealed, as it is invisible
// in colour too. Blink, which many terminals do not render, always comes
// with a cue they all do, so a choice is never carried by blink alone.
#pragma once

#include <cstdint>

namespace kestrum::host {

struct MonochromeLook {
    bool bold = false;
    bool dim = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    bool hidden = false;
    bool operator==(const MonochromeLook&) const = default;
};

MonochromeLook MonochromeLookOf(std::uint8_t attribute);

}  // namespace kestrum::host
