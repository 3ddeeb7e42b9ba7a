/*
 * Checks the attribute mapping against a table of complete expected looks, so a flag set by
 * mistake fails a case just as a missing one does.
 */
#include "host/monochrome_look.h"

#include <gtest/gtest.h>

namespace kestrum::host {
namespace {

TEST(MonochromeLook, EveryCellWithTextInColourShowsItsText) {
    struct Case {
        const char* what;
        std::uint8_t attribute;
        MonochromeLook look;
    };
    // Flags left out of an initialiser keep their default of false, so {} demands a plain cell.
    // 0x8F has background 0, so blink adds reverse; 0xF0 has background 7, is reverse already, and
    // gains the underline instead.
    const Case cases[] = {
        {"grey on black", 0x07, {}},
        {"white on black", 0x0F, {.bold = true}},
        {"dark grey on black: dim, not hidden", 0x08, {.dim = true}},
        {"dark grey on blue", 0x18, {.dim = true}},
        {"black on black stays concealed", 0x00, {.hidden = true}},
        {"blue on black is underlined", 0x01, {.underline = true}},
        {"light blue on black", 0x09, {.bold = true, .underline = true}},
        {"black on grey is reverse", 0x70, {.reverse = true}},
        {"yellow on blue", 0x1E, {.bold = true}},
        {"blinking white on black is reverse too", 0x8F, {.bold = true, .blink = true, .reverse = true}},
        {"blinking black on grey is underlined too", 0xF0, {.underline = true, .blink = true, .reverse = true}},
        {"blinking dark grey", 0x88, {.dim = true, .blink = true, .reverse = true}},
    };
    for (const Case& c : cases) EXPECT_EQ(MonochromeLookOf(c.attribute), c.look) << c.what;
}

}  // namespace
}  // namespace kestrum::host
