// Test support: temporary folders, a headless context in-process, and runs
// of the built program with a key script.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/headless_backend.h"
#include "lib/context.h"
#include "tools/demo/config_fixture.h"
#include "tools/demo/user_fixture.h"

namespace kestrum::testkit {

// A fresh folder under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);

// A full disk, as far as one process sees it: while the object lives, no
// file of this process grows past `bytes` (a write that would fails with
// EFBIG instead of raising SIGXFSZ).
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(long bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    long previousSoft_;
    void (*previousHandler_)(int);
};

// A wrapper for RunOptions::wrapper that starts the program with the same
// limit on every file it writes (its dump and trace files included, so keep
// `bytes` above a few kilobytes).
std::vector<std::string> FileSizeLimitWrapper(long bytes);

// Changes the current directory for the life of the object.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& dir);
    ~ScopedCwd();

private:
    std::string previous_;
};

// A context on the headless back end, with a script of keys and an
// environment of NAME=value entries.
struct HeadlessContext {
    explicit HeadlessContext(const std::string& keyScript = "", std::vector<std::string> environment = {},
                             std::optional<host::Date> today = std::nullopt);
    host::HeadlessBackend backend;
    Kestrum k;
    // The screen as the --dump file shows it.
    std::string dump() const;
    // Row r of the screen as UTF-8 text (80 glyphs).
    std::string rowText(int r) const;
    std::uint8_t attrAt(int r, int c) const;
};

// The result of one run of the built program.
struct Run {
    int exitStatus = -1;
    std::string dump;                // --dump
    std::string dumpRaw;             // --dump-raw
    std::vector<std::string> trace;  // --trace lines
    std::string stderrText;
    std::string stdoutText;
    // Row r of the dump (without its line end).
    std::string row(int r) const;
    // `count` glyphs of row r from column col, as UTF-8.
    std::string text(int r, int col, int count) const;
    // The same cells as the screen holds them: CP437 bytes, and one
    // attribute (from --dump-raw).
    std::string cells(int r, int col, int count) const;
    std::uint8_t attr(int r, int col) const;
    bool traced(const std::string& line) const;
};

struct RunOptions {
    RunOptions() = default;
    RunOptions(std::string keysIn, std::string cwdIn, std::vector<std::string> environmentIn)
        : keys(std::move(keysIn)), cwd(std::move(cwdIn)), environment(std::move(environmentIn)) {}
    std::string keys;                        // the key script's text
    std::string cwd;                         // the program's current directory
    std::vector<std::string> environment;    // NAME=value; PATH is added when missing
    std::string today = "12-22-2026";
    std::vector<std::string> extraArgs;
    // The program to run; empty for the built one.
    std::string binary;
    // A program that starts the run, e.g. setpriv for an unprivileged user.
    std::vector<std::string> wrapper;
    // Where standard output goes when not to the run's own file (then
    // Run::stdoutText stays empty), e.g. /dev/full.
    std::string stdoutPath;
    // When set, the whole command line after the program's name, in place
    // of the headless options above (keys, today and extraArgs unused).
    std::optional<std::vector<std::string>> arguments;
};

// The built program started headless with the key script, dump and trace,
// not yet waited for (a test may signal it meanwhile).
class StartedRun {
public:
    explicit StartedRun(const RunOptions& options);
    ~StartedRun();
    StartedRun(const StartedRun&) = delete;
    StartedRun& operator=(const StartedRun&) = delete;
    int pid() const { return pid_; }
    // Waits for the program and gathers what it wrote.
    Run wait();

private:
    TempDir scratch_;
    int pid_ = -1;
    bool waited_ = false;
};

// Runs the built program headless with the key script, dump and trace.
Run RunKestrum(const RunOptions& options);

// An installation to run the program on: drive C (RA\CONFIG.RA, the user
// base in RA\MSGBASE unless placed elsewhere) and the program's working
// folder with USAGE.CFG and the built screen library. The program runs on
// it as a process (Start) or in this one (StartInProcess).
class Site {
public:
    Site();
    TempDir root;
    std::string drive = root / "c";
    std::string work = root / "work";
    // The user base's folder as CONFIG.RA names it, and on the host.
    std::string userBase = "C:\\RA\\MSGBASE\\";
    std::string userDir = drive + "/RA/MSGBASE";
    std::string usersPath = userDir + "/USERS.BBS";
    std::string backupPath = userDir + "/USERS.VEK";
    // The change journal: beside the user file, as the user base keeps its
    // own history.
    std::string journalPath = userDir + "/KESTRUM.LOG";
    // The dated backups' folder, beside the user file too.
    std::string datedDir = userDir + "/BACKUPS";
    // The context of the last StartInProcess.
    std::unique_ptr<HeadlessContext> ctx;

    // Moves the user base to another folder of drive C, named the DOS way
    // ("C:\BBS\USERS\"); the paths above follow. CONFIG.RA stays the
    // test's to point there.
    void PlaceUserBase(const std::string& dosFolder);

    void WriteConfig(const demo::ConfigFixture& config = demo::ConfigFixture{}) const;
    // CONFIG.RA of any bytes.
    void WriteConfigBytes(const std::string& bytes) const;
    static std::string ConfigBytes(const demo::ConfigFixture& config = demo::ConfigFixture{});
    void WriteUsers(const std::string& bytes) const;
    // USERS.VEK beside USERS.BBS, as an earlier run's backup.
    void WriteBackup(const std::string& bytes) const;
    // USERS.BBS as it stands.
    std::string ReadUsers() const;
    // One record per user, in order.
    static std::string UserBytes(const std::vector<demo::UserFixture>& users);

    // USAGE.CFG and the built screen library in `folder`, as in `work`.
    void MakeWorkFolder(const std::string& folder) const;
    // A library of `images` blank images in `work` in place of the built
    // one: the screens then hold only what the program itself writes.
    void WriteBlankScreenLibrary(int images) const;

    // RA=C:\RA and drive C mapped to `drive`.
    std::vector<std::string> Environment() const;
    // A run in `work` with the site's environment.
    Run Start(const std::string& keys, std::vector<std::string> wrapper = {}) const;
    // A run in another folder (see MakeWorkFolder) with the site's environment.
    Run StartIn(const std::string& folder, const std::string& keys) const;
    // The program run in `work` with the site's environment and this command
    // line (a subcommand's), standard input from /dev/null.
    Run Command(const std::vector<std::string>& arguments) const;
    // A fresh context in this process with the site's environment and the
    // user base as start-up would have read it from CONFIG.RA, for running
    // one part of the program without its start-up. Kept in `ctx`.
    HeadlessContext& StartInProcess(const std::string& keys, std::optional<host::Date> today = std::nullopt);
};

// `count` glyphs of a UTF-8 line from glyph `col` on.
std::string Glyphs(const std::string& line, int col, int count);

// The path of the built program and its screen library.
std::string KestrumBinary();
std::string KestrumOvr();
// The path of the built companion, orlik.
std::string OrlikBinary();

// python3 run on `script` (given with -c) and its arguments; its standard
// output in stdoutText, its exit status as the program's.
Run RunPython(const std::string& script, const std::vector<std::string>& arguments);

// The built companion run headless as RunKestrum runs the program, with
// `command` (the keyword and its argument) after the headless options.
Run RunOrlik(RunOptions options, const std::vector<std::string>& command);

// The words of the framed notice on the screen (console::ShowMessageBox),
// its wrapped lines joined with single spaces; empty when none is shown.
std::string NoticeText(const Run& run);

// A folder with a script `orlik` that runs the built companion headless
// with a key script, passing on its arguments, and keeps its dumps, trace
// and exit status. On PATH it is what kestrum finds for ORLIK.EXE, so a
// headless kestrum run can drive the companion's own screens too.
class HeadlessCompanion {
public:
    explicit HeadlessCompanion(const std::string& keys, const std::string& today = "12-22-2026");
    // PATH with this folder first.
    std::string pathEntry() const;
    // What the companion's last run left; exitStatus -1 when it did not run.
    Run lastRun() const;

private:
    TempDir dir_;
};

}  // namespace kestrum::testkit
