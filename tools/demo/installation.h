// A whole RemoteAccess installation written under a host folder that
// stands for drive C: (map it with KESTRUM_DRIVE_C and set RA=C:\RA).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "tools/demo/config_fixture.h"
#include "tools/demo/message_areas.h"
#include "tools/demo/user_generator.h"

namespace kestrum::demo {

struct InstallationOptions {
    std::uint64_t seed = 1996;
    std::size_t userCount = 300;
    bool plantDuplicates = true;
    // When set, these users are written instead of generated ones.
    std::optional<std::vector<UserFixture>> users;
    // Its directories must be on drive C:, the folder the installation is
    // written to; the system directory is where CONFIG.RA goes.
    ConfigFixture config;
    int nodeCount = 2;  // NODE1 .. NODEn under the system directory
    // When set, USAGE.CFG listing the node directories is written in this
    // host folder (the program's current directory).
    std::optional<std::filesystem::path> usageCfgDir;
    // Marks this share of the users deleted besides those generated so
    // (0 to 100), as a base that has not been packed for years.
    int deletedPercent = 0;
    // Writes LASTREAD.BBS, USERSXI.BBS, two Squish and two JAM areas (the
    // JAM ones in C:\RA\JAM).
    bool messageAreas = false;
};

struct InstallationPaths {
    std::filesystem::path root;        // drive C:
    std::filesystem::path systemDir;   // C:\RA
    std::filesystem::path configRa;
    std::filesystem::path messageBaseDir;
    std::filesystem::path usersBbs;
    std::filesystem::path usersIdx;
    std::filesystem::path sysInfo;
    std::filesystem::path lastCall;
    std::vector<std::filesystem::path> nodeDirs;
    std::vector<std::filesystem::path> timeLogs;
    std::optional<std::filesystem::path> usageCfg;
    std::vector<std::string> nodeDosDirs;  // as listed in USAGE.CFG, e.g. C:\RA\NODE1
    GeneratedUsers users;  // what USERS.BBS holds, with the planted groups
    std::optional<MessageAreaPaths> messageAreas;
};

// Creates the folders it needs. Throws std::invalid_argument for a
// directory not on drive C: and std::filesystem::filesystem_error or
// std::runtime_error when a file cannot be written.
InstallationPaths WriteInstallation(const std::filesystem::path& dir,
                                    const InstallationOptions& options = {});

// The host path of a C: path under `root` ("C:\RA\MSGBASE\" gives
// root/RA/MSGBASE). Throws std::invalid_argument for another drive.
std::filesystem::path HostPathOnDriveC(const std::filesystem::path& root,
                                       const std::string& dosPath);

// Writes bytes to a file, replacing it; throws std::runtime_error on failure.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace kestrum::demo
