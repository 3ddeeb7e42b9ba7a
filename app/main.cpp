// kestrum: the program's entry. Builds the back end and the one context,
// runs, and restores the terminal by the same path for every ending.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "app/program.h"
#include "host/environment.h"
#include "host/headless_backend.h"
#include "host/key_script.h"
#include "host/screen_text.h"
#include "host/signals.h"
#include "host/terminal_backend.h"

namespace {

using namespace kestrum;

std::string ProgramDirectory(const char* argv0) {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string(argv0);
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

int RunHeadless(const app::CommandLine& cl, const char* argv0) {
    host::HeadlessOptions options;
    if (!cl.keysPath.empty()) {
        std::string script;
        try {
            script = host::ReadKeyScriptFile(cl.keysPath);
        } catch (const host::KeyScriptError& e) {
            std::cerr << "kestrum: " << e.what() << "\n";
            return 2;
        }
        try {
            options.keys = host::ParseKeyScript(script);
        } catch (const host::KeyScriptError& e) {
            std::cerr << "kestrum: " << cl.keysPath << ": " << e.what() << "\n";
            return 2;
        }
    }
    options.tracePath = cl.tracePath;
    options.today = cl.today;
    options.monochrome = cl.mono;
    host::HeadlessBackend backend(std::move(options));
    Kestrum k(backend, host::ProcessEnvironmentList());
    k.programDir = ProgramDirectory(argv0);
    const std::string reason = app::RunProgram(k);
    backend.trace("END " + reason);
    if (!cl.dumpPath.empty()) WriteFile(cl.dumpPath, host::DumpScreenText(k.con.view()));
    if (!cl.dumpRawPath.empty()) {
        WriteFile(cl.dumpRawPath, std::string(reinterpret_cast<const char*>(k.con.screen()), host::kScreenBytes));
    }
    return 0;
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
        k.programDir = ProgramDirectory(argv0);
        const std::string reason = app::RunProgram(k);
        // The program's last words (the thank-you line, the fatal lines, the
        // start-up messages) would vanish with the alternate screen: they
        // are written again on the terminal's own screen once it is back.
        if (reason != "signal") farewell = host::TrimmedScreenText(k.con.screen());
    }
    backend.reset();
    std::cout << farewell << std::flush;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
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
