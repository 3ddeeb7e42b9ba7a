#include "lib/system.h"

#include "host/process.h"

namespace kestrum::lib {

void SYSTEM(Kestrum& k, const std::string& program, const std::vector<std::string>& args) {
    std::string line = "RUN " + program;
    for (const auto& a : args) line += " " + a;
    k.backend.trace(line);

    const auto found = host::FindProgram(program, host::ProgramSearchPath(k.env("PATH")));
    if (!found) {
        k.con.TTYLINE("Bad command or file name");
        k.backend.trace("RAN not-found");
        return;
    }
    k.con.presentNow();
    k.backend.suspend();
    const auto status = host::RunProgram(*found, program, args, k.backend.childrenUseTerminal());
    k.backend.resume();
    k.backend.trace(status ? "RAN " + std::to_string(*status) : std::string("RAN not-found"));
}

}  // namespace kestrum::lib
