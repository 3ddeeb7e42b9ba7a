// orlik: kestrum's companion program. Builds the back end and the context
// the way kestrum does, runs the keyword's job and exits with its status:
// 0 done, 1 could not, 2 a bad command line.
#include <iostream>
#include <memory>

#include "orlik/orlik_command_line.h"
#include "orlik/run_companion.h"
#include "orlik/version.h"
#include "host/environment.h"
#include "host/headless_backend.h"
#include "host/headless_flags.h"
#include "host/signals.h"
#include "host/terminal_backend.h"

namespace {

using namespace kestrum;
using orlik::CompanionEnding;
using orlik::OrlikCommandLine;

void TellProblem(const CompanionEnding& ending) {
    if (!ending.problem.empty()) std::cerr << "orlik: " << ending.problem << "\n";
}

int RunHeadless(const OrlikCommandLine& cl) {
    host::HeadlessOptions options;
    const std::vector<std::string> environment = host::ProcessEnvironmentList();
    if (const auto bad = host::LoadHeadlessOptions(cl, environment, options)) {
        std::cerr << "orlik: " << *bad << "\n";
        return host::kBadCommandLineStatus;
    }
    host::HeadlessBackend backend(std::move(options));
    Kestrum k(backend, environment);
    orlik::KeyPerStep pacer;
    const CompanionEnding ending = orlik::RunCompanion(k, pacer, cl.keyword, cl.argument);
    host::WriteDumps(cl, k.con.view());
    TellProblem(ending);
    return ending.status;
}

int RunOnTerminal(std::unique_ptr<host::Backend> backend, const OrlikCommandLine& cl) {
    CompanionEnding ending;
    {
        Kestrum k(*backend, host::ProcessEnvironmentList());
        orlik::ClockedSteps pacer;
        ending = orlik::RunCompanion(k, pacer, cl.keyword, cl.argument);
    }
    backend.reset();
    TellProblem(ending);
    return ending.status;
}

// Started with no terminal, as a headless kestrum starts its children: an
// export still writes its file; nothing waits for a key that cannot come.
int RunWithoutScreen(const OrlikCommandLine& cl) {
    // The day is the one of the kestrum that started it, when that one's is
    // fixed.
    const std::vector<std::string> environment = host::ProcessEnvironmentList();
    host::HeadlessOptions options;
    if (const auto bad = host::LoadHeadlessOptions(host::HeadlessFlags{}, environment, options)) {
        std::cerr << "orlik: " << *bad << "\n";
        return host::kBadCommandLineStatus;
    }
    host::HeadlessBackend backend(std::move(options));
    Kestrum k(backend, environment);
    orlik::KeyPerStep pacer;
    const CompanionEnding ending = orlik::RunCompanion(k, pacer, cl.keyword, cl.argument);
    if (!ending.summary.empty()) std::cout << ending.summary << "\n";
    TellProblem(ending);
    return ending.status;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto parsed = orlik::ParseOrlikCommandLine(args);
    if (const auto* bad = std::get_if<host::CommandLineError>(&parsed)) {
        return host::ReportBadCommandLine(std::cerr, "orlik", *bad, orlik::OrlikUsageText());
    }
    const OrlikCommandLine& cl = std::get<OrlikCommandLine>(parsed);
    if (cl.help) {
        std::cout << orlik::OrlikUsageText();
        return 0;
    }
    if (cl.version) {
        std::cout << orlik::kProgramVersion << "\n";
        return 0;
    }
    host::InstallTerminationHandlers();
    if (cl.headless) return RunHeadless(cl);
    std::string error;
    auto backend = host::MakeTerminalBackend(host::LookupIn(host::ProcessEnvironmentList()), error);
    if (backend) return RunOnTerminal(std::move(backend), cl);
    const orlik::KeywordInfo& info = orlik::InfoOf(cl.keyword);
    if (info.interactive) {
        std::cerr << "orlik: " << orlik::NeedsTerminalWords(info.name, error) << "\n";
        return 1;
    }
    return RunWithoutScreen(cl);
}
