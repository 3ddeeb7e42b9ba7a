// One entry of a light-bar menu: where and what it shows, and what Enter on
// it does. Each menu keeps its entries in one table beside the actions they
// run, so an entry is added or moved in one line and nothing else counts
// positions.
#pragma once

#include <string_view>

#include "lib/context.h"

namespace kestrum::console {

// Where control goes once the item's action is done.
enum class AfterItem {
    MenuAgain,     // the menu is entered afresh (drawn from its screen)
    SameMenu,      // the key loop goes on as it was: the action restored the screen, or did nothing
    ExitSequence,  // the program's farewell
};

struct MenuItem {
    int row;
    std::string_view text;
    std::string_view description;  // 72 characters, shown while the item is highlighted
    void (*action)(Kestrum& k);    // nothing to run: none
    AfterItem after;
};

}  // namespace kestrum::console
