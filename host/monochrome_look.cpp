/*
 * Splits the attribute byte into foreground and background colours, derives a flag from each, and
 * adjusts for blink last.
 */
#include "host/monochrome_look.h"

namespace kestrum::host {

MonochromeLook MonochromeLookOf(std::uint8_t attribute) {
    const int fg = attribute & 0x0F;
    const int bg = (attribute >> 4) & 0x07;
    MonochromeLook look;
    look.blink = (attribute & 0x80) != 0;
    look.hidden = fg == 0 && bg == 0;
    look.bold = fg > 8;
    look.dim = fg == 8;
    look.reverse = bg == 7;
    // Masking with 7 drops the intensity bit, so foregrounds 1 and 9 are both underlined on black.
    look.underline = (fg & 7) == 1 && bg == 0;
    if (look.blink) {
        // Reverse marks a blinking cell; one already reverse is underlined.
        if (look.reverse) {
            look.underline = true;
        } else {
            look.reverse = true;
        }
    }
    return look;
}

}  // namespace kestrum::host
