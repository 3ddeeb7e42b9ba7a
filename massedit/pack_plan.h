// What a pack of the user base would do, found before anything is written:
// which users go (those marked deleted), the old-to-new record numbers of
// those who stay, and every file that counts users by record number with
// whether its size fits. A file that does not fit, one with other names
// (hard links, which a rename would cut off), or an extension pointer
// shared or out of range stops the pack before its first write; a file
// that is not there is skipped and said so.
#pragma once

#include <string>
#include <vector>

#include "lib/context.h"

namespace kestrum::massedit {

struct PackFile {
    enum class Kind { Users, Index, LastRead, Extensions, Squish, Jam };
    Kind kind = Kind::Users;
    std::string name;      // as the sysop knows it: a DOS name, or the host path of an area's file
    std::string hostPath;
    bool exists = false;
    long long size = 0;
    std::string problem;   // not empty: the pack stops on it
};

struct PackPlan {
    long users = 0;
    // For each record, its number after the pack, or -1 for a user that goes.
    std::vector<long> newNumber;
    long gone = 0;
    // For each USERSXI.BBS record, its number after the pack, or -1 for one
    // only users who go point at; record 0 (no record) never moves.
    std::vector<long> newExtension;
    std::vector<PackFile> files;
    // Not empty: the pack stops before its first write, and why.
    std::vector<std::string> problems;
};

// Squish (*.SQL) and JAM (*.JLR) files are looked for in the message-base
// folder and in each of `areaFolders` (host paths).
PackPlan PlanPack(Kestrum& k, const std::vector<std::string>& areaFolders);

}  // namespace kestrum::massedit
