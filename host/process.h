// Starting child programs: always with an argument vector, never through a
// shell, so no outside text can change what runs. Where programs are looked
// for, and where the running one lives.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kestrum::host {

// Looks for a program in `directories` in order (the current directory
// first, then PATH), trying the name as given, then lower-cased, then
// without a .EXE suffix (as given, then lower-cased). Gives the host path of
// the first regular, executable file found.
std::optional<std::string> FindProgram(const std::string& name, const std::vector<std::string>& directories);

// The current directory, the entries of PATH, then `programDir` (the
// folder of the running program, where its companions are built and
// installed beside it) unless it is empty.
std::vector<std::string> ProgramSearchPath(const std::optional<std::string>& pathVariable,
                                           const std::string& programDir = "");

// The folder of the running executable; from argv[0] when the system cannot
// say, "." when that has no folder either.
std::string RunningProgramDirectory(const char* argv0);

// Runs the program with `environment` (NAME=value entries) and waits for
// it. `useTerminal` false runs it with standard input from /dev/null and its
// output discarded. Gives the exit status (128 + signal number when a
// signal ended it), or nothing when it could not be started.
std::optional<int> RunProgram(const std::string& hostPath, const std::string& shownName,
                              const std::vector<std::string>& args, bool useTerminal,
                              std::vector<std::string> environment);

}  // namespace kestrum::host
