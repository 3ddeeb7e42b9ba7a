/*
 * Parses the arguments, has the installation written and lists the written files. A bad command
 * line is reported with the usage before anything is written, while an exception from
 * WriteInstallation becomes one line on `err` and status 1. Report runs only after
 * WriteInstallation has returned, so a failed write leaves `out` empty.
 */
#include "tools/demo/mkdemo_run.h"

#include <exception>
#include <filesystem>

#include "host/command_line_error.h"
#include "tools/demo/installation.h"
#include "tools/demo/mkdemo_args.h"

namespace kestrum::demo {

namespace {

void Report(const InstallationPaths& paths, std::ostream& out) {
    out << "Wrote a RemoteAccess installation under " << paths.root.string() << " (drive C:)\n";
    out << "  " << paths.configRa.string() << '\n';
    out << "  " << paths.usersBbs.string() << " (" << paths.users.users.size() << " users, "
        << paths.users.plantings.size() << " planted groups)\n";
    out << "  " << paths.usersIdx.string() << '\n';
    out << "  " << paths.sysInfo.string() << '\n';
    out << "  " << paths.lastCall.string() << '\n';
    for (const auto& log : paths.timeLogs) out << "  " << log.string() << '\n';
    if (paths.usageCfg) out << "  " << paths.usageCfg->string() << '\n';
    // RA is fixed text: the command line has no option for the system directory, so the default
    // one stands.
    out << "Run with KESTRUM_DRIVE_C=" << paths.root.string() << " and RA=C:\\RA\n";
}

}  // namespace

int RunMkdemo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto parsed = ParseMkdemoArgs(args);
    if (const auto* bad = std::get_if<host::CommandLineError>(&parsed)) {
        return host::ReportBadCommandLine(err, "mkdemo", *bad, MkdemoUsage());
    }
    const MkdemoArgs& understood = std::get<MkdemoArgs>(parsed);
    // `parsed` is const, so the options are copied before the folder is made absolute. Absolute
    // paths keep the reported locations meaningful from another current directory.
    InstallationOptions options = understood.options;
    if (options.usageCfgDir) options.usageCfgDir = std::filesystem::absolute(*options.usageCfgDir);
    try {
        Report(WriteInstallation(std::filesystem::absolute(understood.dir), options), out);
    } catch (const std::exception& e) {
        err << "mkdemo: " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace kestrum::demo
