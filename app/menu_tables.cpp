#include "app/menu_tables.h"

#include "app/shell_outs.h"
#include "checks/checks_menu.h"
#include "companions/companion_launch.h"
#include "massedit/security_menu.h"

namespace kestrum::app {

namespace {

// Run RAMGR and About put back the screen they found.
constexpr auto kSame = console::AfterItem::SameMenu;

constexpr MenuItem kMainItems[] = {
    {3, " Run RAMGR   ", "          Shell To DOS And Execute RAMGR.EXE In User Edit Mode          ", RunRamgr, kSame},
    {4, " About       ", "  ABOUT KESTRUM v1.02 - What It Can Do For Your User Base And Your BBS  ", ShowAbout, kSame},
    {5, " Exit        ", "         TERMINATE Execution  Of KESTRUM v1.02 And Return To DOS        ", nullptr, console::AfterItem::ExitSequence},
};

using enum KeyTest;

// The main menu has no Escape: it is left through its Exit item.
constexpr KeyTest kMainTests[] = {Right, Left, Down, Up, Enter};
constexpr KeyTest kSecurityTests[] = {Escape, Left, Right, Down, Up, Enter};
constexpr KeyTest kSystemTests[] = {Enter, Escape, Left, Right, Down, Up};
constexpr KeyTest kChecksTests[] = {Escape, Left, Right, Down, Up, Enter};
constexpr KeyTest kExtrasTests[] = {Escape, Left, Right, Down, Up, Enter};

// Indexed by MenuId. The ring, moving right: main, security, system,
// extras, checks, main.
const MenuLayout kLayouts[] = {
    {MenuId::Main, 1, 2, kMainItems, MenuId::Checks, MenuId::Security, kMainTests, false},
    {MenuId::Security, 2, 13, massedit::SecurityMenuItems(), MenuId::Main, MenuId::System, kSecurityTests, true},
    {MenuId::System, 6, 23, companions::SystemMenuItems(), MenuId::Security, MenuId::Extras, kSystemTests, false},
    {MenuId::Extras, 4, 31, companions::ExtrasMenuItems(), MenuId::System, MenuId::Checks, kExtrasTests, false},
    {MenuId::Checks, 3, 45, checks::ChecksMenuItems(), MenuId::Extras, MenuId::Main, kChecksTests, false},
};

}  // namespace

const MenuLayout& LayoutOf(MenuId id) { return kLayouts[static_cast<std::size_t>(id)]; }

}  // namespace kestrum::app
