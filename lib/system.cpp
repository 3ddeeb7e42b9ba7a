#include "lib/system.h"

#include "console/ui/widgets.h"
#include "host/clock.h"
#include "host/environment.h"
#include "host/process.h"

namespace kestrum::lib {

bool SYSTEM(Kestrum& k, const std::string& program, const std::vector<std::string>& args,
            WhenNotFound notFound) {
    std::string line = "RUN " + program;
    for (const auto& a : args) line += " " + a;
    k.backend.trace(line);

    const auto found = host::FindProgram(program, host::ProgramSearchPath(k.env("PATH"), k.programDir));
    if (!found) {
        k.backend.trace("RAN not-found");
        if (notFound == WhenNotFound::Quietly) return false;
        // Said on the bottom row, which every caller redraws or wipes
        // afterwards, and left up until a key: the screen that follows
        // would wipe it at once.
        k.con.MOVETO(24, 0);
        k.con.SETCOLOR(14, 0);
        k.con.PUTSTR(text::Make(program + " not in " + kProgramSearchPlaces + " - press a key"));
        console::WaitKey(k, false);
        return false;
    }
    k.con.presentNow();
    k.backend.suspend();
    // A fixed day goes to the child too, so a companion's export carries
    // the date of the run that started it.
    const auto status = host::RunProgram(*found, program, args, k.backend.childrenUseTerminal(),
                                         host::ChildEnvironment(host::ProcessEnvironmentList(),
                                                                k.backend.fixedToday()));
    k.backend.resume();
    k.backend.trace(status ? "RAN " + std::to_string(*status) : std::string("RAN not-found"));
    return true;
}

}  // namespace kestrum::lib
