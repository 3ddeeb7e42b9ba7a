// mkdemo: writes the demo RemoteAccess installation and says what it wrote.
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/demo/installation.h"
#include "tools/demo/mkdemo_args.h"

namespace {

void report(const kestrum::demo::InstallationPaths& paths) {
    std::cout << "Wrote a RemoteAccess installation under " << paths.root.string()
              << " (drive C:)\n";
    std::cout << "  " << paths.configRa.string() << '\n';
    std::cout << "  " << paths.usersBbs.string() << " (" << paths.users.users.size()
              << " users, " << paths.users.plantings.size() << " planted groups)\n";
    std::cout << "  " << paths.usersIdx.string() << '\n';
    std::cout << "  " << paths.sysInfo.string() << '\n';
    std::cout << "  " << paths.lastCall.string() << '\n';
    for (const auto& log : paths.timeLogs) std::cout << "  " << log.string() << '\n';
    if (paths.usageCfg) std::cout << "  " << paths.usageCfg->string() << '\n';
    std::cout << "Run with KESTRUM_DRIVE_C=" << paths.root.string() << " and RA=C:\\RA\n";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const kestrum::demo::MkdemoArgs parsed = kestrum::demo::parseMkdemoArgs(args);
    if (!parsed.ok()) {
        std::cerr << "mkdemo: " << parsed.error << '\n' << kestrum::demo::mkdemoUsage();
        return 2;
    }
    kestrum::demo::InstallationOptions options = parsed.options;
    if (options.usageCfgDir) options.usageCfgDir = std::filesystem::absolute(*options.usageCfgDir);
    try {
        const std::filesystem::path dir = std::filesystem::absolute(parsed.dir);
        report(kestrum::demo::writeInstallation(dir, options));
    } catch (const std::exception& e) {
        std::cerr << "mkdemo: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
