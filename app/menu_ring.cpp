/*
 * Each menu's key loop returns a destination, and one outer loop enters the menu it names or runs
 * the exit sequence. The highlights live in the context, so they outlast each visit to a menu.
 */
#include "app/menu_ring.h"

#include "app/exit_sequence.h"
#include "app/menu_actions.h"
#include "app/menu_keys.h"
#include "app/menu_screen.h"
#include "console/ui/widgets.h"

namespace kestrum::app {

namespace {

// The remainder of a negative number is negative in C++, hence the added count: with 9 items, -1
// gives -1 + 9 = 8, the last item. The count must not be zero.
int Wrapped(int index, int count) { return (index % count + count) % count; }

}  // namespace

Destination RunMenu(Kestrum& k, MenuId id) {
    const MenuLayout& menu = LayoutOf(id);
    const int count = static_cast<int>(menu.items.size());
    // A reference, so a move made below is still there when the menu is next entered.
    int& highlight = k.highlightOf(id);
    DrawMenuEntry(k, menu);
    for (;;) {
        const host::Key key = console::WaitKey(k, true);
        console::KeyClick(k);
        const auto test = MatchKey(menu, key);
        if (!test) continue;
        switch (*test) {
            case KeyTest::Escape: return Destination::Exit;
            case KeyTest::Left: return DestinationOf(menu.left);
            case KeyTest::Right: return DestinationOf(menu.right);
            case KeyTest::Down:
            case KeyTest::Up:
                highlight = Wrapped(highlight + (*test == KeyTest::Down ? 1 : -1), count);
                DrawHighlightMove(k, menu, highlight);
                break;
            case KeyTest::Enter:
                if (const auto next = RunItem(k, menu, menu.items[static_cast<std::size_t>(highlight)])) return *next;
                break;
        }
    }
}

void RunMenuRing(Kestrum& k) {
    Destination next = Destination::Main;
    for (;;) {
        // ExitSequence throws and does not return, so MenuOf never receives Exit, which names no
        // menu.
        if (next == Destination::Exit) ExitSequence(k);
        next = RunMenu(k, MenuOf(next));
    }
}

}  // namespace kestrum::app
