/*
 * Turns the exception that ends start-up or the menus into an outcome; StartUpRefused is caught
 * before its base ProgramEnd, so it counts as failed.
 */
#include "app/program.h"

#include "app/menu_ring.h"
#include "app/startup.h"
#include "lib/fatal.h"

namespace kestrum::app {

ProgramOutcome RunProgram(Kestrum& k) {
    try {
        StartUp(k);
        RunMenuRing(k);
    } catch (const lib::FatalEnd& end) {
        return {end.reason, true};
    } catch (const StartUpRefused& end) {
        return {end.reason, true};
    } catch (const host::ProgramEnd& end) {
        return {end.reason, false};
    }
}

}  // namespace kestrum::app
