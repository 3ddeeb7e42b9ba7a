/*
 * Asks for the number a selection compares with, looping until a value fits or the entry is
 * cancelled. The whole screen is drawn again on each round, which clears a refused number.
 */
#include "massedit/value_entry.h"

#include "console/ui/screen_library.h"
#include "console/ui/widgets.h"

namespace kestrum::massedit {

namespace {
constexpr int kEntryScreen = 5;
constexpr long kLargestValue = 65535;
}  // namespace

std::optional<long> EnterSelectionValue(Kestrum& k, const Criterion& c) {
    const bool age = c.source == Source::Age;
    for (;;) {
        console::SHOWSCREEN(k, kEntryScreen);
        if (age) {
            k.con.SETCOLOR(10, 8);
            k.con.MOVETO(3, 9);
            k.con.PUTSTR("  ((AGE))     ");
        }
        k.con.SETCOLOR(15, 4);
        k.con.MOVETO(5, 5);
        k.con.PUTSTR(CriterionTitle(c));
        const auto typed = console::DigitField(k, 11, age ? 12 : 15);
        if (!typed) return std::nullopt;
        const long value = console::DigitFieldValue(*typed);
        // Five digits reach 99999, so 70000 starts another round; a two-digit age always fits.
        if (value <= kLargestValue) return value;
    }
}

}  // namespace kestrum::massedit
