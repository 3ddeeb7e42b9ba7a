// kestrum: the program's entry. Builds the back end and the one context,
// runs, and restores the terminal by the same path for every ending.
#include <iostream>
#include <memory>

#include "app/cli/exit_status.h"
#include "app/cli/subcommands.h"
#include "app/command_line.h"
#include "app/program.h"
#include "host/environment.h"
#include "host/headless_backend.h"
#include "host/headless_flags.h"
#include "host/process.h"
#include "host/screen_text.h"
#include "host/signals.h"
#include "host/terminal_backend.h"

namespace {

using namespace kestrum;

int RunHeadless(const app::CommandLine& cl, const char* argv0) {
    host::HeadlessOptions options;
    const std::vector<std::string> environment = host::ProcessEnvironmentList();
    if (const auto bad = host::LoadHeadlessOptions(cl, environment, options)) {
        std::cerr << "kestrum: " << *bad << "\n";
        return 2;
    }
    host::HeadlessBackend backend(std::move(options));
    Kestrum k(backend, environment);
    k.programDir = host::RunningProgramDirectory(argv0);
    const app::ProgramOutcome outcome = app::RunProgram(k);
    backend.trace("END " + outcome.reason);
    host::WriteDumps(cl, k.con.view());
    // A script cannot read the screen: a run that could not go on says so
    // in its status, as a subcommand's would.
    return outcome.failed ? app::cli::kCannotUse : app::cli::kDone;
}

int RunOnTerminal(const char* argv0) {
    std::string error;
    auto backend = host::MakeTerminalBackend(host::LookupIn(host::ProcessEnvironmentList()), error);
    if (!backend) {
        std::cerr << "kestrum: " << error << "\n";
        return 1;
    }
    std::string farewell;
    {
        Kestrum k(*backend, host::ProcessEnvironmentList());
        k.programDir = host::RunningProgramDirectory(argv0);
        const app::ProgramOutcome outcome = app::RunProgram(k);
        // The program's last words (the thank-you line, the fatal lines, the
        // start-up messages) would vanish with the alternate screen: they
        // are written again on the terminal's own screen once it is back.
        if (outcome.reason != "signal") farewell = host::TrimmedScreenText(k.con.screen());
    }
    backend.reset();
    std::cout << farewell << std::flush;
    // On a terminal the sysop has read why: such a run ends 0, as it
    // always has.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (app::cli::NamesASubcommand(args)) {
        host::InstallTerminationHandlers();
        return app::cli::RunSubcommand(args, host::RunningProgramDirectory(argv[0]));
    }
    const auto parsed = app::ParseCommandLine(args);
    if (const auto* bad = std::get_if<host::CommandLineError>(&parsed)) {
        return host::ReportBadCommandLine(std::cerr, "kestrum", *bad, app::UsageText());
    }
    const app::CommandLine* cl = &std::get<app::CommandLine>(parsed);
    if (cl->help) {
        std::cout << app::UsageText();
        return 0;
    }
    if (cl->version) {
        std::cout << "KESTRUM v1.02\n";
        return 0;
    }
    host::InstallTerminationHandlers();
    return cl->headless ? RunHeadless(*cl, argv[0]) : RunOnTerminal(argv[0]);
}
