// The files beside USERS.BBS that count users by record number, as a BBS
// with message areas has them: LASTREAD.BBS, USERSXI.BBS (and the users'
// pointers into it), two Squish areas' .SQL files in the message-base
// folder and two JAM areas' .JLR files in a folder of their own. A pack
// must move every one of them in step.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kestrum::demo {

struct MessageAreaPaths {
    std::filesystem::path lastRead;
    std::filesystem::path extensions;
    std::vector<std::filesystem::path> squish;  // in the message-base folder
    std::filesystem::path jamDir;
    std::vector<std::filesystem::path> jam;
};

// Writes them for the users of `usersBbs` (which gets its extension
// pointers), from `seed`. Throws std::runtime_error when a file cannot be
// written.
MessageAreaPaths WriteMessageAreas(const std::filesystem::path& usersBbs, const std::filesystem::path& jamDir,
                                   std::uint64_t seed);

}  // namespace kestrum::demo
