/*
 * Runs an item's action, if it has one, then turns the item's after-step into a destination for
 * the menu loop.
 */
#include "app/menu_actions.h"

namespace kestrum::app {

std::optional<Destination> RunItem(Kestrum& k, const MenuLayout& menu, const MenuItem& item) {
    if (item.action != nullptr) item.action(k);
    switch (item.after) {
        // Naming the menu's own destination makes the ring enter it afresh, which redraws it.
        case console::AfterItem::MenuAgain: return DestinationOf(menu.id);
        case console::AfterItem::SameMenu: return std::nullopt;
        case console::AfterItem::ExitSequence: return Destination::Exit;
    }
    return std::nullopt;
}

}  // namespace kestrum::app
