#include "host/dos_path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace kestrum::host {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The drive a path without a drive letter is on. The program's own files
// (relative names) still count from the host's current directory, which
// stands for the current directory of this drive.
constexpr char kCurrentDrive = 'C';

char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    }
    return true;
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || IsSeparator(path[i])) {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The folder a path is resolved in, and the components below it.
struct Resolution {
    std::string base;  // "" = the current directory
    std::vector<std::string> names;
    bool climbsAboveBase = false;  // ".." may leave a relative base, never a drive or "/"

    std::string join() const {
        std::string out = base;
        for (const std::string& name : names) {
            if (!out.empty() && out.back() != '/') out.push_back('/');
            out += name;
        }
        return out.empty() ? std::string(".") : out;
    }
};

bool Exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` that matches `name` as DOS would: the exact name when
// it exists, else the first case-insensitive match in byte order.
std::optional<std::string> FindEntry(const std::string& folder, const std::string& name) {
    const std::string exact = folder == "/" ? "/" + name : folder + "/" + name;
    if (Exists(exact)) return name;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (!SameIgnoringCase(candidate, name)) continue;
        if (!best || candidate < *best) best = std::string(candidate);
    }
    ::closedir(dir);
    return best;
}

}  // namespace

DosPaths::DosPaths(EnvLookup env) : env_(std::move(env)) {}

std::string DosPaths::driveVariable(char drive) {
    return std::string("KESTRUM_DRIVE_") + AsciiUpper(drive);
}

MappedPath DosPaths::map(std::string_view dosPath) const {
    if (dosPath.empty()) return MappedPath{"", '\0'};

    Resolution r;
    std::string_view rest = dosPath;
    const bool hasDrive = rest.size() >= 2 && rest[1] == ':' &&
                          ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
    // A leading backslash is the root of the current drive, which is C: here
    // (an empty user-base directory in CONFIG.RA gives a lone "\"). A leading
    // slash is a host absolute path, taken as it is.
    const bool onCurrentDrive = !hasDrive && rest.front() == '\\';
    if (hasDrive || onCurrentDrive) {
        const char drive = hasDrive ? AsciiUpper(rest[0]) : kCurrentDrive;
        const std::optional<std::string> folder = env_ ? env_(driveVariable(drive)) : std::nullopt;
        if (!folder || folder->empty()) return MappedPath{"", drive};
        r.base = *folder;
        // "C:FILE" and "C:\FILE" both count from the drive's folder: there is
        // no per-drive current directory here.
        if (hasDrive) rest.remove_prefix(2);
    } else if (rest.front() == '/') {
        r.base = "/";
    } else {
        r.climbsAboveBase = true;
    }
    while (r.base.size() > 1 && r.base.back() == '/') r.base.pop_back();

    // Once a component is missing, nothing below it can match.
    std::size_t missingFrom = std::string::npos;
    for (std::string_view part : SplitComponents(rest)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!r.names.empty() && r.names.back() != "..") {
                r.names.pop_back();
                if (missingFrom >= r.names.size()) missingFrom = std::string::npos;
            } else if (r.climbsAboveBase) {
                r.names.emplace_back("..");
            }
            // Above a drive's folder or "/" stays there, as DOS stays at the root.
            continue;
        }
        const std::string name(part);
        std::optional<std::string> found;
        if (missingFrom == std::string::npos) found = FindEntry(r.join(), name);
        if (!found && missingFrom == std::string::npos) missingFrom = r.names.size();
        r.names.push_back(found ? *found : name);
    }
    return MappedPath{r.join(), '\0'};
}

}  // namespace kestrum::host
