/*
 * Finds a program by name in a list of directories, the way DOS names reach files on a
 * case-sensitive host, and runs it to its end. ProgramSearchPath builds the directory list, which
 * may end with the folder RunningProgramDirectory gives; FindProgram turns a name and that list
 * into a path, and RunProgram starts that path and blocks until the child is gone. No state is
 * kept between calls, and failure comes back as an empty optional.
 */
#include "host/process.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace kestrum::host {

namespace {

std::string Lowered(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool IsExecutableFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Spellings in the order they are tried: EDIT.EXE gives EDIT.EXE, edit.exe, EDIT, edit. A bare
// ".exe" gets no stem, since that would be empty and name the directory itself.
std::vector<std::string> CandidateNames(const std::string& name) {
    std::vector<std::string> names{name, Lowered(name)};
    if (name.size() > 4 && Lowered(name.substr(name.size() - 4)) == ".exe") {
        const std::string stem = name.substr(0, name.size() - 4);
        names.push_back(stem);
        names.push_back(Lowered(stem));
    }
    return names;
}

}  // namespace

std::optional<std::string> FindProgram(const std::string& name, const std::vector<std::string>& directories) {
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    const auto names = CandidateNames(name);
    // Directories form the outer loop, so any spelling in an earlier directory wins over the exact
    // name in a later one.
    for (const auto& dir : directories) {
        for (const auto& candidate : names) {
            const std::string path = (dir.empty() ? std::string(".") : dir) + "/" + candidate;
            if (IsExecutableFile(path)) return path;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ProgramSearchPath(const std::optional<std::string>& pathVariable,
                                           const std::string& programDir) {
    std::vector<std::string> dirs{"."};
    if (pathVariable) {
        std::size_t start = 0;
        const std::string& p = *pathVariable;
        // Empty parts are skipped: "/bin::/usr" adds /bin and /usr. The current directory is
        // already first in the list.
        while (start <= p.size()) {
            const std::size_t end = p.find(':', start);
            const std::string part = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!part.empty()) dirs.push_back(part);
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    if (!programDir.empty()) dirs.push_back(programDir);
    return dirs;
}

std::string RunningProgramDirectory(const char* argv0) {
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminating zero, so the length comes from n.
    std::string path = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string(argv0);
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::optional<int> RunProgram(const std::string& hostPath, const std::string& shownName,
                              const std::vector<std::string>& args, bool useTerminal,
                              std::vector<std::string> environment) {
    std::vector<std::string> argvStrings{shownName};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers reach into argvStrings, which must not grow from here until the spawn, as
    // growth could move the strings.
    for (auto& s : argvStrings) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!useTerminal) {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }
    // The child starts with default signal dispositions and an empty mask,
    // whatever this program set up for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const int rc = posix_spawn(&pid, hostPath.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    // posix_spawn returns the error number itself, so errno is not consulted here.
    if (rc != 0) return std::nullopt;

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // A signal handled here can interrupt the wait while the child still runs, so EINTR waits
        // again.
        if (errno != EINTR) return std::nullopt;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // As shells report it: a child killed by signal 9 gives 137, the same value as a plain exit
    // with 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return std::nullopt;
}

}  // namespace kestrum::host
