/*
 * Settles the list of users first, then derives the rest of the installation from it and the seed:
 * the user file and its index, the day's callers and the system record. The node folders depend on
 * the seed and node number alone, and their DOS names are gathered on the way for USAGE.CFG. The
 * returned paths also carry the users as written, deletion marks included.
 */
#include "tools/demo/installation.h"

#include <fstream>
#include <stdexcept>

#include "tools/demo/bbs_activity.h"
#include "tools/demo/demo_random.h"
#include "tools/demo/system_files.h"

namespace kestrum::demo {

namespace {

// Lets a node's name be joined with one backslash: "C:\RA\" becomes "C:\RA", then "C:\RA\NODE1". A
// text without a trailing backslash is unchanged.
std::string WithoutTrailingBackslash(std::string dos) {
    if (!dos.empty() && dos.back() == '\\') dos.pop_back();
    return dos;
}

}  // namespace

std::filesystem::path HostPathOnDriveC(const std::filesystem::path& root,
                                       const std::string& dosPath) {
    if (dosPath.size() < 2 || dosPath[1] != ':' || (dosPath[0] != 'C' && dosPath[0] != 'c')) {
        throw std::invalid_argument("not a path on drive C: \"" + dosPath + "\"");
    }
    std::filesystem::path host = root;
    std::string component;
    // Runs one step past the last character, so that the end closes a component as a separator
    // does; otherwise "C:\RA" would lose its RA.
    for (std::size_t i = 2; i <= dosPath.size(); ++i) {
        const bool end = i == dosPath.size() || dosPath[i] == '\\' || dosPath[i] == '/';
        if (!end) {
            // Empty components, from the leading, a doubled or a trailing separator, add nothing,
            // so "C:\" gives the root itself.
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
    // Closing flushes what is still buffered, so a write that fails only then shows in the check
    // below. A failed open is caught there too.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

InstallationPaths WriteInstallation(const std::filesystem::path& dir,
                                    const InstallationOptions& options) {
    namespace fs = std::filesystem;
    InstallationPaths paths;
    paths.root = dir;
    // Both paths are resolved before any folder is made, so a directory on another drive throws
    // with nothing written.
    paths.systemDir = HostPathOnDriveC(dir, options.config.systemDir);
    paths.messageBaseDir = HostPathOnDriveC(dir, options.config.messageBaseDir);
    fs::create_directories(paths.systemDir);
    fs::create_directories(paths.messageBaseDir);

    // Given users are taken as they are: userCount and plantDuplicates play no part, but the seed
    // still drives the later steps.
    if (options.users) {
        paths.users.users = *options.users;
    } else {
        GenerateOptions generate;
        generate.plantDuplicates = options.plantDuplicates;
        generate.sysopName = options.config.sysopName;
        paths.users = GenerateUsers(options.seed, options.userCount, generate);
    }
    if (options.deletedPercent > 0) {
        // A generator of its own, drawn once per user in order. Marks are only added, and before
        // any file is encoded, so that USERS.BBS, its index and the choice of callers agree on who
        // is deleted.
        DemoRandom rng(options.seed ^ 0xde1e7edull);
        for (UserFixture& user : paths.users.users) {
            if (rng.percent(options.deletedPercent)) user.attributes1 |= Attr1::deleted;
        }
    }
    const std::vector<UserFixture>& users = paths.users.users;

    paths.configRa = paths.systemDir / "CONFIG.RA";
    WriteBytes(paths.configRa, EncodeConfig(options.config));
    paths.usersBbs = paths.messageBaseDir / "USERS.BBS";
    WriteBytes(paths.usersBbs, EncodeUserFile(users));
    paths.usersIdx = paths.messageBaseDir / "USERSIDX.BBS";
    WriteBytes(paths.usersIdx, EncodeUserIndex(users));
    if (options.messageAreas) paths.messageAreas = WriteMessageAreas(paths.usersBbs, paths.systemDir / "JAM", options.seed);

    // One list serves both files, so the last caller in SYSINFO.BBS is the last entry of
    // LASTCALL.BBS.
    const std::vector<LastCallFixture> callers = TodaysCallers(users, options.seed);
    paths.sysInfo = paths.systemDir / "SYSINFO.BBS";
    WriteBytes(paths.sysInfo, EncodeSysInfo(SystemRecord(users, callers)));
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
        // Every line ends in CR LF, the last one included; with no nodes the file is written
        // empty.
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
