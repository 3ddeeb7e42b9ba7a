// One run of a subcommand: the one context on a headless back end that no
// key ever reaches (a subcommand never waits for the sysop on the screen),
// the installation found as the full-screen program finds it, and every way
// the engines end a run turned into an exit status and a message.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "host/headless_backend.h"
#include "lib/context.h"
#include "lib/fatal.h"

namespace kestrum::app::cli {

// The options every subcommand takes.
struct CommonOptions {
    std::string raDirectory;       // --ra: RA's folder, in place of the RA variable
    std::optional<host::Date> today;  // --today: the date ages and the journal use
    bool quiet = false;            // --quiet: nothing but errors on standard error
};

class Session {
public:
    Session(const CommonOptions& options, std::string programDir);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Kestrum& k() { return k_; }
    host::HeadlessBackend& backend() { return backend_; }
    const CommonOptions& options() const { return options_; }

    // RA's folder (from --ra or the environment), CONFIG.RA and the user
    // file's folder, as start-up finds them. The engines end the run where
    // they cannot; RunInSession tells why.
    void findInstallation();

private:
    CommonOptions options_;
    host::HeadlessBackend backend_;
    Kestrum k_;
};

// Runs `command` on a fresh session and gives its exit status. A
// CommandFailure, or an engine ending the run (a start-up message, the fatal
// handler, a signal), is told on `err` and gives status 3.
int RunInSession(const CommonOptions& options, const std::string& programDir, std::ostream& err,
                 const std::function<int(Session&)>& command);

// An ending of the engines in words, for `err`: what failed, on which file
// (its DOS name and where that led on this host), and why.
std::string EndingInWords(Kestrum& k, const host::ProgramEnd& end);
std::string FatalInWords(Kestrum& k, const lib::FatalEnd& end);

// "Opening C:\RA\MSGBASE\USERS.BBS: the file does not exist (= /srv/ra/msgbase/USERS.BBS)":
// `operation` on the file the program names `name`, why it failed, and where
// the name leads (or which drive variable it lacks).
std::string FileFailureInWords(Kestrum& k, const std::string& operation, const std::string& name,
                               const std::string& why);

}  // namespace kestrum::app::cli
