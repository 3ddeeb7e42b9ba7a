/*
 * Runs the programs under test in scratch folders and brings back what they left behind. A Site
 * lays out the files on a pretend drive C, fills in a RunOptions and hands it to RunKestrum.
 * StartedRun turns that into a command line, an environment and redirected output, and spawns it;
 * wait() reaps the process and then copies the dump, trace and output files into a Run.
 * HeadlessContext is the other way in, with the console inside the test's own process. The
 * remaining helpers pick text and attributes out of a screen by row and column.
 */
#include "tests/testkit/testkit.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "host/environment.h"
#include "host/key_script.h"
#include "host/screen_text.h"
#include "tools/demo/installation.h"

namespace kestrum::testkit {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "kestrum-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string, not an error; a Run from a program that
// wrote no dump therefore has an empty dump.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) { return fs::exists(path); }

ScopedFileSizeLimit::ScopedFileSizeLimit(long bytes) {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // An unlimited soft limit becomes -1 as a long and turns back into RLIM_INFINITY when the
    // destructor casts it.
    previousSoft_ = static_cast<long>(limit.rlim_cur);
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the test
    // process. Only the soft limit is lowered, so the destructor may raise it again without
    // privileges.
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    struct rlimit limit {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(previousSoft_);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler_);
}

// Meant to stand in front of a command as RunOptions::wrapper: the limit then binds the started
// program and not the test. The "--" ends prlimit's own options, so the program's are left alone.
std::vector<std::string> FileSizeLimitWrapper(long bytes) {
    return {"/usr/bin/prlimit", "--fsize=" + std::to_string(bytes), "--"};
}

ScopedCwd::ScopedCwd(const std::string& dir) : previous_(fs::current_path().string()) {
    fs::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    fs::current_path(previous_, ec);
}

namespace {

host::HeadlessOptions MakeOptions(const std::string& keyScript, std::optional<host::Date> today) {
    host::HeadlessOptions o;
    o.keys = host::ParseKeyScript(keyScript);
    o.today = today;
    return o;
}

// Rows count from 0, so row 2 takes three reads and the last line read is the answer.
std::string RowOf(const std::string& dump, int r) {
    std::istringstream in(dump);
    std::string line;
    for (int i = 0; i <= r && std::getline(in, line); ++i) {
    }
    return line;
}

}  // namespace

HeadlessContext::HeadlessContext(const std::string& keyScript, std::vector<std::string> environment,
                                 std::optional<host::Date> today)
    : backend(MakeOptions(keyScript, today)), k(backend, std::move(environment)) {}

std::string HeadlessContext::dump() const {
    return host::DumpScreenText(k.con.view());
}

std::string HeadlessContext::rowText(int r) const { return host::ScreenRowText(k.con.screen(), r); }

// A cell is two bytes, character then attribute: row 0, column 5 has its character at byte 10 and
// its attribute at byte 11.
std::uint8_t HeadlessContext::attrAt(int r, int c) const {
    return k.con.screen()[(r * host::kCols + c) * 2 + 1];
}

std::string Run::row(int r) const { return RowOf(dump, r); }

// Columns are counted in UTF-8 characters, not bytes, because a box-drawing character takes three.
// In "│ab" with col 1 and count 1, the lead byte 0xE2 gives length 3, so the bar is glyph 0 and
// the result is "a". A line that ends early gives a shorter result.
std::string Glyphs(const std::string& line, int col, int count) {
    std::string out;
    int glyph = 0;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(line[i]);
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0) len = 3;
        else if (lead >= 0xC0) len = 2;
        if (glyph >= col && glyph < col + count) out += line.substr(i, len);
        ++glyph;
        i += len;
    }
    return out;
}

std::string Run::text(int r, int col, int count) const { return Glyphs(row(r), col, count); }

// Takes the raw character bytes where text() gives UTF-8. at() throws std::out_of_range if the run
// left no raw dump or the cell lies outside it.
std::string Run::cells(int r, int col, int count) const {
    std::string out;
    for (int c = col; c < col + count; ++c) out += dumpRaw.at(static_cast<std::size_t>((r * host::kCols + c) * 2));
    return out;
}

std::uint8_t Run::attr(int r, int col) const {
    return static_cast<std::uint8_t>(dumpRaw.at(static_cast<std::size_t>((r * host::kCols + col) * 2 + 1)));
}

Site::Site() { MakeWorkFolder(work); }

// Only sets the paths; the folder comes into being with the first WriteBytes into it. Call it
// before writing users or a backup, since those go to whatever paths are set at the time.
void Site::PlaceUserBase(const std::string& dosFolder) {
    userBase = dosFolder;
    userDir = demo::HostPathOnDriveC(drive, dosFolder).string();
    usersPath = userDir + "/USERS.BBS";
    backupPath = userDir + "/USERS.VEK";
    journalPath = userDir + "/KESTRUM.LOG";
    datedDir = userDir + "/BACKUPS";
}

std::string Site::ConfigBytes(const demo::ConfigFixture& config) {
    const auto bytes = demo::EncodeConfig(config);
    return std::string(bytes.begin(), bytes.end());
}

void Site::WriteConfig(const demo::ConfigFixture& config) const { WriteConfigBytes(ConfigBytes(config)); }

void Site::WriteConfigBytes(const std::string& bytes) const { WriteBytes(drive + "/RA/CONFIG.RA", bytes); }

void Site::WriteUsers(const std::string& bytes) const { WriteBytes(usersPath, bytes); }

void Site::WriteBackup(const std::string& bytes) const { WriteBytes(backupPath, bytes); }

std::string Site::ReadUsers() const { return ReadBytes(usersPath); }

std::string Site::UserBytes(const std::vector<demo::UserFixture>& users) {
    std::string bytes;
    for (const auto& u : users) {
        const demo::UserRecordBytes record = demo::EncodeUser(u);
        bytes.append(record.begin(), record.end());
    }
    return bytes;
}

// WriteBytes comes first because it creates the folder that copy_file needs. Overwriting lets the
// same folder be prepared again.
void Site::MakeWorkFolder(const std::string& folder) const {
    WriteBytes(folder + "/USAGE.CFG", "C:\\RA\\NODE1\r\n");
    fs::copy_file(KestrumOvr(), folder + "/KESTRUM.OVR", fs::copy_options::overwrite_existing);
}

// Replaces the screen library that MakeWorkFolder copied in with one of zero bytes, as long as the
// given number of screens.
void Site::WriteBlankScreenLibrary(int images) const {
    WriteBytes(work + "/KESTRUM.OVR", std::string(static_cast<std::size_t>(images) * host::kScreenBytes, '\0'));
}

std::vector<std::string> Site::Environment() const { return {"RA=C:\\RA", "KESTRUM_DRIVE_C=" + drive}; }

Run Site::Start(const std::string& keys, std::vector<std::string> wrapper) const {
    RunOptions options(keys, work, Environment());
    options.wrapper = std::move(wrapper);
    return RunKestrum(options);
}

Run Site::StartIn(const std::string& folder, const std::string& keys) const {
    return RunKestrum(RunOptions(keys, folder, Environment()));
}

// Setting arguments makes StartedRun leave out the headless, key and dump options, so the Run is
// judged by its exit status, output and user files; its dump and trace stay empty.
Run Site::Command(const std::vector<std::string>& arguments) const {
    RunOptions options({}, work, Environment());
    options.arguments = arguments;
    return RunKestrum(options);
}

// The paths are set on the context by hand to match the site. The reference is good until the next
// StartInProcess, which replaces the context.
HeadlessContext& Site::StartInProcess(const std::string& keys, std::optional<host::Date> today) {
    ctx = std::make_unique<HeadlessContext>(keys, Environment(), today);
    ctx->k.ra.userBase = userBase;
    ctx->k.ra.raDirectory = "C:\\RA";
    ctx->k.ra.useronPath = "C:\\RA\\USERON.BBS";
    return *ctx;
}

bool Run::traced(const std::string& line) const {
    for (const auto& t : trace) {
        if (t == line) return true;
    }
    return false;
}

std::string KestrumBinary() { return KESTRUM_BINARY; }
std::string KestrumOvr() { return KESTRUM_OVR; }
std::string OrlikBinary() { return KESTRUM_ORLIK_BINARY; }

StartedRun::StartedRun(const RunOptions& options) {
    const std::string keys = scratch_ / "keys.txt";
    const std::string err = scratch_ / "stderr.txt";
    const std::string out = scratch_ / "stdout.txt";
    // The run may be an unprivileged user's: it must be able to write its
    // dumps into the scratch folder.
    std::filesystem::permissions(scratch_.path(), std::filesystem::perms::all);
    WriteBytes(keys, options.keys);

    std::vector<std::string> args{options.binary.empty() ? KestrumBinary() : options.binary};
    // Explicit arguments take the place of the whole headless set: keys, today and extraArgs then
    // have no effect on the command line.
    if (options.arguments) {
        args.insert(args.end(), options.arguments->begin(), options.arguments->end());
    } else {
        args.insert(args.end(), {"--headless", "--keys", keys, "--dump", scratch_ / "dump.txt", "--dump-raw",
                                 scratch_ / "dump.bin", "--trace", scratch_ / "trace.txt"});
        if (!options.today.empty()) {
            args.push_back("--today");
            args.push_back(options.today);
        }
        args.insert(args.end(), options.extraArgs.begin(), options.extraArgs.end());
    }
    // The wrapper becomes argv[0], as in "/usr/bin/timeout 10 PROGRAM ...". posix_spawn does not
    // search PATH, so the wrapper needs its full path.
    args.insert(args.begin(), options.wrapper.begin(), options.wrapper.end());
    std::vector<char*> argv;
    // These pointers reach into the strings of args, which must not grow or change from here until
    // the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env = options.environment;
    bool hasPath = false;
    for (const auto& e : env) hasPath = hasPath || e.rfind("PATH=", 0) == 0;
    // The child gets only the listed environment, not the test's own. A PATH given by the caller,
    // such as HeadlessCompanion::pathEntry(), is kept.
    if (!hasPath) env.push_back("PATH=/usr/bin:/bin");
    // A run of the tests under faketime shifts the programs' clock too.
    for (const auto& e : host::ProcessEnvironmentList()) {
        if (e.rfind("LD_PRELOAD=", 0) == 0 || e.rfind("FAKETIME", 0) == 0 || e.rfind("DONT_FAKE_", 0) == 0) {
            env.push_back(e);
        }
    }
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    const std::string& stdoutPath = options.stdoutPath.empty() ? out : options.stdoutPath;
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in order, so the redirections above resolve against the test's folder and
    // only the program itself starts in cwd.
    if (!options.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.cwd.c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + args.front());
    pid_ = pid;
}

// A run dropped without wait(), as when an assertion leaves the test early, is killed and reaped
// so that it does not outlive the test.
StartedRun::~StartedRun() {
    if (!waited_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

Run StartedRun::wait() {
    Run run;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    // Death by a signal is reported the shell's way: SIGKILL, number 9, gives 137. The files are
    // read only after the process has ended, when it can write no more to them.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.dump = ReadBytes(scratch_ / "dump.txt");
    run.dumpRaw = ReadBytes(scratch_ / "dump.bin");
    run.stderrText = ReadBytes(scratch_ / "stderr.txt");
    run.stdoutText = ReadBytes(scratch_ / "stdout.txt");
    std::istringstream in(ReadBytes(scratch_ / "trace.txt"));
    for (std::string line; std::getline(in, line);) run.trace.push_back(line);
    return run;
}

Run RunKestrum(const RunOptions& options) { return StartedRun(options).wait(); }

// Joins the words of a box whose sides stand in columns 5 and 74, so that a sentence wrapped over
// several rows can be searched for as one string. Rows "so KESTRUM cannot" and "tell whether" give
// "so KESTRUM cannot tell whether".
std::string NoticeText(const Run& run) {
    std::string words;
    for (int r = 0; r < host::kRows; ++r) {
        if (run.text(r, 5, 1) != "│" || run.text(r, 74, 1) != "│") continue;
        std::string line = run.text(r, 7, 66);
        // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
        // is erased and the row is skipped below.
        line.erase(line.find_last_not_of(' ') + 1);
        line.erase(0, line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
        if (line.empty()) continue;
        words += (words.empty() ? "" : " ") + line;
    }
    return words;
}

// Plants a shell script named orlik that runs the real binary headless with these keys and passes
// on the caller's arguments through "$@". A program that looks orlik up on PATH gets the script.
// The exit status is saved to a file and also returned, so the caller sees it unchanged.
HeadlessCompanion::HeadlessCompanion(const std::string& keys, const std::string& today) {
    WriteBytes(dir_ / "keys.txt", keys);
    const std::string script = "#!/bin/sh\n\"" + OrlikBinary() + "\" --headless --keys \"" + (dir_ / "keys.txt") +
                               "\" --dump \"" + (dir_ / "dump.txt") + "\" --dump-raw \"" + (dir_ / "dump.bin") +
                               "\" --trace \"" + (dir_ / "trace.txt") + "\" --today " + today +
                               " \"$@\" 2> \"" + (dir_ / "stderr.txt") + "\"\nstatus=$?\necho $status > \"" +
                               (dir_ / "status.txt") + "\"\nexit $status\n";
    WriteBytes(dir_ / "orlik", script);
    fs::permissions(dir_ / "orlik", fs::perms::owner_all, fs::perm_options::add);
}

std::string HeadlessCompanion::pathEntry() const { return "PATH=" + dir_.path() + ":/usr/bin:/bin"; }

Run HeadlessCompanion::lastRun() const {
    Run run;
    // status.txt is written after the program ends, so without it no run has finished and a
    // default Run comes back.
    if (!Exists(dir_ / "status.txt")) return run;
    run.exitStatus = std::stoi(ReadBytes(dir_ / "status.txt"));
    run.dump = ReadBytes(dir_ / "dump.txt");
    run.dumpRaw = ReadBytes(dir_ / "dump.bin");
    run.stderrText = ReadBytes(dir_ / "stderr.txt");
    std::istringstream in(ReadBytes(dir_ / "trace.txt"));
    for (std::string line; std::getline(in, line);) run.trace.push_back(line);
    return run;
}

Run RunPython(const std::string& script, const std::vector<std::string>& arguments) {
    RunOptions options;
    options.binary = "/usr/bin/python3";
    // After -c the script sees the further arguments as sys.argv[1] onwards.
    options.arguments = std::vector<std::string>{"-c", script};
    options.arguments->insert(options.arguments->end(), arguments.begin(), arguments.end());
    return RunKestrum(options);
}

Run RunOrlik(RunOptions options, const std::vector<std::string>& command) {
    if (options.binary.empty()) options.binary = OrlikBinary();
    // The command follows the headless options as extraArgs; it would be dropped if
    // options.arguments were set.
    options.extraArgs.insert(options.extraArgs.end(), command.begin(), command.end());
    return StartedRun(options).wait();
}

}  // namespace kestrum::testkit
