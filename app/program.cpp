#include "app/program.h"

#include "app/startup.h"

namespace kestrum::app {

std::string RunProgram(Kestrum& k) {
    try {
        StartUp(k);
        // The menu ring takes over here once it exists; until then the run
        // ends cleanly after the backup.
        throw host::ProgramEnd{"exit"};
    } catch (const host::ProgramEnd& end) {
        return end.reason;
    }
}

}  // namespace kestrum::app
