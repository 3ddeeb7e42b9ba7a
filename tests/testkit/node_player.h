// The node-player program started beside a test: a DOS node under an
// emulator holding record locks or writing records, driven through its
// standard input (closed to stop it) and read from its standard output.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kestrum::testkit {

class NodePlayer {
public:
    // Starts `node-player ARGUMENTS...` and waits for its first line
    // ("held", "started", or why it could not).
    explicit NodePlayer(const std::vector<std::string>& arguments);
    ~NodePlayer();
    NodePlayer(const NodePlayer&) = delete;
    NodePlayer& operator=(const NodePlayer&) = delete;

    const std::string& firstLine() const { return first_; }
    // Closes its standard input and gives the rest of what it said.
    std::string stop();

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string first_;
};

// One run of `node-player probe FILE START LENGTH`: its line ("free",
// "write START LENGTH").
std::string ProbeLock(const std::string& path, long long start, long long length);

}  // namespace kestrum::testkit
