/*
 * Builds the menu at compile time from the table of checks: each index gives one item and one
 * function that runs that check, so the list follows the table without separate upkeep.
 */
#include "checks/checks_menu.h"

#include <array>
#include <utility>

#include "checks/check_screen.h"
#include "checks/check_table.h"

namespace kestrum::checks {

namespace {

// Item 0 is on row 5, item 7 on row 12.
constexpr int kFirstRow = 5;

template <int I>
void Run(Kestrum& k) {
    RunCheckOnScreen(k, kChecks[I]);
}

// One item per check, in the table's order, one row each.
template <int... I>
constexpr std::array<console::MenuItem, sizeof...(I)> ItemsOf(std::integer_sequence<int, I...>) {
    return {console::MenuItem{kFirstRow + I, kChecks[I].menuText, kChecks[I].menuDescription, Run<I>,
                              console::AfterItem::MenuAgain}...};
}

constexpr auto kItems = ItemsOf(std::make_integer_sequence<int, kCheckCount>());

}  // namespace

std::span<const console::MenuItem> ChecksMenuItems() { return kItems; }

}  // namespace kestrum::checks
