// Where control goes when a menu or an action is done: one of the five
// menus, or the exit sequence. The ring's one loop follows it, so no call
// stack grows from menu to menu.
#pragma once

#include "lib/context.h"

namespace kestrum::app {

enum class Destination { Main, Security, System, Extras, Checks, Exit };

constexpr Destination DestinationOf(MenuId id) {
    switch (id) {
        case MenuId::Main: return Destination::Main;
        case MenuId::Security: return Destination::Security;
        case MenuId::System: return Destination::System;
        case MenuId::Extras: return Destination::Extras;
        case MenuId::Checks: return Destination::Checks;
    }
    return Destination::Exit;
}

// The menu a destination names; Destination::Exit names none.
constexpr MenuId MenuOf(Destination d) { return static_cast<MenuId>(static_cast<int>(d)); }

}  // namespace kestrum::app
