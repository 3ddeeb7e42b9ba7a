#include "tools/demo/installation.h"

#include <array>
#include <fstream>
#include <stdexcept>

#include "tools/demo/demo_random.h"
#include "tools/demo/system_files.h"

namespace kestrum::demo {

namespace {

std::string WithoutTrailingBackslash(std::string dos) {
    if (!dos.empty() && dos.back() == '\\') dos.pop_back();
    return dos;
}

std::vector<LastCallSpec> TodaysCallers(const std::vector<UserFixture>& users) {
    std::vector<LastCallSpec> calls;
    constexpr std::array<const char*, 4> kTimes{"08:12", "09:40", "13:05", "19:30"};
    for (std::size_t i = 1; i < users.size() && calls.size() < kTimes.size(); i += 7) {
        const UserFixture& u = users[i];
        if (u.deleted()) continue;
        LastCallSpec call;
        call.line = static_cast<std::uint8_t>(1 + calls.size() % 2);
        call.name = u.name;
        call.handle = u.handle;
        call.city = u.location;
        call.baud = calls.size() % 2 == 0 ? 14400 : 28800;
        call.calls = u.calls;
        call.logOn = kTimes[calls.size()];
        call.logOff = std::string(kTimes[calls.size()]).substr(0, 3) + "55";
        call.hidden = (u.attributes2 & Attr2::hidden) != 0;
        calls.push_back(call);
    }
    return calls;
}

// A plausible day of use: quiet after midnight, busy in the evening.
TimeLogSpec NodeTimeLog(std::uint64_t seed, int node) {
    DemoRandom rng(seed * 31 + static_cast<std::uint64_t>(node));
    TimeLogSpec log;
    log.startDate = "01-01-96";
    for (std::size_t hour = 0; hour < log.busyPerHour.size(); ++hour) {
        const int peak = hour >= 18 ? 50 : hour >= 8 ? 30 : 10;
        log.busyPerHour[hour] = static_cast<std::uint16_t>(rng.between(0, peak));
    }
    for (std::uint16_t& day : log.busyPerDay) {
        day = static_cast<std::uint16_t>(rng.between(200, 900));
    }
    return log;
}

}  // namespace

std::filesystem::path HostPathOnDriveC(const std::filesystem::path& root,
                                       const std::string& dosPath) {
    if (dosPath.size() < 2 || dosPath[1] != ':' || (dosPath[0] != 'C' && dosPath[0] != 'c')) {
        throw std::invalid_argument("not a path on drive C: \"" + dosPath + "\"");
    }
    std::filesystem::path host = root;
    std::string component;
    for (std::size_t i = 2; i <= dosPath.size(); ++i) {
        const bool end = i == dosPath.size() || dosPath[i] == '\\' || dosPath[i] == '/';
        if (!end) {
            component += dosPath[i];
        } else if (!component.empty()) {
            host /= component;
            component.clear();
        }
    }
    return host;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

InstallationPaths WriteInstallation(const std::filesystem::path& dir,
                                    const InstallationOptions& options) {
    namespace fs = std::filesystem;
    InstallationPaths paths;
    paths.root = dir;
    paths.systemDir = HostPathOnDriveC(dir, options.config.systemDir);
    paths.messageBaseDir = HostPathOnDriveC(dir, options.config.messageBaseDir);
    fs::create_directories(paths.systemDir);
    fs::create_directories(paths.messageBaseDir);

    if (options.users) {
        paths.users.users = *options.users;
    } else {
        GenerateOptions generate;
        generate.plantDuplicates = options.plantDuplicates;
        generate.sysopName = options.config.sysopName;
        paths.users = GenerateUsers(options.seed, options.userCount, generate);
    }
    const std::vector<UserFixture>& users = paths.users.users;

    paths.configRa = paths.systemDir / "CONFIG.RA";
    WriteBytes(paths.configRa, EncodeConfig(options.config));
    paths.usersBbs = paths.messageBaseDir / "USERS.BBS";
    WriteBytes(paths.usersBbs, EncodeUserFile(users));
    paths.usersIdx = paths.messageBaseDir / "USERSIDX.BBS";
    WriteBytes(paths.usersIdx, EncodeUserIndex(users));

    SysInfoSpec info;
    info.totalCalls = 12345;
    const std::vector<LastCallSpec> callers = TodaysCallers(users);
    if (!callers.empty()) {
        info.lastCaller = callers.back().name;
        info.lastHandle = callers.back().handle;
    }
    paths.sysInfo = paths.systemDir / "SYSINFO.BBS";
    WriteBytes(paths.sysInfo, EncodeSysInfo(info));
    paths.lastCall = paths.systemDir / "LASTCALL.BBS";
    WriteBytes(paths.lastCall, EncodeLastCalls(callers));

    const std::string systemDos = WithoutTrailingBackslash(options.config.systemDir);
    for (int node = 1; node <= options.nodeCount; ++node) {
        const std::string name = "NODE" + std::to_string(node);
        const fs::path nodeDir = paths.systemDir / name;
        fs::create_directories(nodeDir);
        const fs::path timeLog = nodeDir / "TIMELOG.BBS";
        WriteBytes(timeLog, EncodeTimeLog(NodeTimeLog(options.seed, node)));
        paths.nodeDirs.push_back(nodeDir);
        paths.timeLogs.push_back(timeLog);
        paths.nodeDosDirs.push_back(systemDos + "\\" + name);
    }

    if (options.usageCfgDir) {
        fs::create_directories(*options.usageCfgDir);
        std::vector<std::uint8_t> text;
        for (const std::string& line : paths.nodeDosDirs) {
            text.insert(text.end(), line.begin(), line.end());
            text.push_back('\r');
            text.push_back('\n');
        }
        paths.usageCfg = *options.usageCfgDir / "USAGE.CFG";
        WriteBytes(*paths.usageCfg, text);
    }
    return paths;
}

}  // namespace kestrum::demo
