/*
 * Runs a helper program as a child process with its standard input and output on two pipes.
 * Construction blocks until the child's first line arrives, so a test goes on only after the child
 * has reported. Closing the input pipe is the signal to finish; what is left of the output is then
 * drained and the child reaped. ProbeLock makes one such run from start to end and keeps just its
 * first line.
 */
#include "tests/testkit/node_player.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

extern char** environ;

namespace kestrum::testkit {

namespace {

std::string ReadLine(int fd) {
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

pid_t Spawn(const std::vector<std::string>& arguments, int& in, int& out) {
    int toChild[2];
    int fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    // The child must not hold the write end of its own standard input, or it would see no end of
    // file when the parent closes that pipe.
    posix_spawn_file_actions_addclose(&actions, toChild[1]);
    posix_spawn_file_actions_addclose(&actions, fromChild[0]);
    std::vector<std::string> all{KESTRUM_NODE_PLAYER};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, KESTRUM_NODE_PLAYER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (rc != 0) throw std::runtime_error("cannot start node-player");
    in = toChild[1];
    out = fromChild[0];
    return pid;
}

}  // namespace

NodePlayer::NodePlayer(const std::vector<std::string>& arguments) {
    pid_ = Spawn(arguments, in_, out_);
    first_ = ReadLine(out_);
}

std::string NodePlayer::stop() {
    // pid_ is -1 once stopped, so the destructor's call after an explicit stop() closes nothing
    // twice.
    if (pid_ < 0) return "";
    ::close(in_);
    in_ = -1;
    // Drained before waitpid: a child with much left to say would block on a full pipe while the
    // parent waited.
    std::string rest = ReadAll(out_);
    ::close(out_);
    out_ = -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return rest;
}

NodePlayer::~NodePlayer() { stop(); }

std::string ProbeLock(const std::string& path, long long start, long long length) {
    int in = -1;
    int out = -1;
    const pid_t pid = Spawn({"probe", path, std::to_string(start), std::to_string(length)}, in, out);
    ::close(in);
    const std::string line = ReadLine(out);
    ::close(out);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return line;
}

}  // namespace kestrum::testkit
