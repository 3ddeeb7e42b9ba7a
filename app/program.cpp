/*
 * Runs start-up and then the menus, turning the ProgramEnd that stops either into a returned
 * reason.
 */
#include "app/program.h"

#include "app/menu_ring.h"
#include "app/startup.h"

namespace kestrum::app {

std::string RunProgram(Kestrum& k) {
    try {
        StartUp(k);
        // Does not return, so the handler below gives the function's only result.
        RunMenuRing(k);
    } catch (const host::ProgramEnd& end) {
        return end.reason;
    }
}

}  // namespace kestrum::app
