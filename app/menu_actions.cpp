#include "app/menu_actions.h"

#include "app/shell_outs.h"
#include "checks/check_driver.h"
#include "companions/companion_launch.h"
#include "massedit/security_actions.h"

namespace kestrum::app {

namespace {

constexpr int kRunRamgr = 0;
constexpr int kAbout = 1;
constexpr int kReserved = 5;

std::optional<Destination> RunMainItem(Kestrum& k, int index) {
    switch (index) {
        case kRunRamgr: RunRamgr(k); return std::nullopt;
        case kAbout: ShowAbout(k); return std::nullopt;
        default: return Destination::Exit;
    }
}

}  // namespace

std::optional<Destination> RunItem(Kestrum& k, MenuId menu, int index) {
    switch (menu) {
        case MenuId::Main:
            return RunMainItem(k, index);
        case MenuId::Security:
            massedit::RunSecurityItem(k, index);
            return Destination::Security;
        case MenuId::System:
            companions::RunSystemItem(k, index);
            return Destination::System;
        case MenuId::Extras:
            if (index == kReserved) return std::nullopt;
            companions::RunExtrasItem(k, index);
            return Destination::Extras;
        case MenuId::Checks:
            checks::RunCheck(k, index);
            return Destination::Checks;
    }
    return std::nullopt;
}

}  // namespace kestrum::app
