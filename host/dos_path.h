// DOS paths on this host. Texts such as C:\RA\CONFIG.RA name files on a DOS
// drive: backslash and slash both separate, drive X maps to the host folder
// named by KESTRUM_DRIVE_X, and every component is matched case-insensitively
// as DOS would. A path without a drive letter is on drive C: a leading
// backslash starts at the root of drive C, its mapped folder (so a lone "\"
// is that folder); a relative path counts from the current directory, which
// stands for drive C's. A leading slash is a host absolute path, taken as it
// is.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kestrum::host {

// Looks up an environment variable; nothing when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

struct MappedPath {
    std::string hostPath;       // empty when the drive has no mapping
    char unmappedDrive = '\0';  // the drive letter, upper-cased, when unmapped
    bool ok() const { return unmappedDrive == '\0'; }
};

class DosPaths {
public:
    explicit DosPaths(EnvLookup env);

    // Maps a path. Components that exist are matched case-insensitively
    // (an exact match wins); a component that does not exist is kept as
    // written, so a new file is created under the name given.
    MappedPath map(std::string_view dosPath) const;

    // The environment variable that maps a drive, e.g. KESTRUM_DRIVE_C.
    static std::string driveVariable(char drive);

private:
    EnvLookup env_;
};

}  // namespace kestrum::host
