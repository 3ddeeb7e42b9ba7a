// The five light-bar menus as constant data: their screens, item column,
// entries (each menu's own table, kept beside the actions it runs), their
// neighbours in the ring and the order in which each menu tests a key.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "console/ui/menu_item.h"
#include "lib/context.h"

namespace kestrum::app {

using console::MenuItem;

// One test of a menu's key loop. Escape and Enter look at the key code
// alone; the arrows only match an extended key.
enum class KeyTest { Escape, Left, Right, Down, Up, Enter };

struct MenuLayout {
    MenuId id;
    int screen;  // image of the screen library
    int column;  // every item starts in this column
    std::span<const MenuItem> items;
    MenuId left;   // where Left arrow goes
    MenuId right;  // where Right arrow goes
    std::span<const KeyTest> tests;  // in the order the key loop tries them
    bool homeCursorOnEntry;          // the security menu parks the cursor at 0, 0
};

const MenuLayout& LayoutOf(MenuId id);

constexpr int kDescriptionRow = 23;
constexpr int kDescriptionColumn = 3;
constexpr int kDescriptionLength = 72;

}  // namespace kestrum::app
