// The one context: all program-wide state, owned in one place and passed by
// reference. Tests build a fresh one per case.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/speed_class.h"
#include "host/backend.h"
#include "host/dos_path.h"
#include "host/environment.h"
#include "host/program_end.h"
#include "lib/files.h"
#include "lib/ra_paths.h"

namespace kestrum {

// The five menus of the ring, in the order their highlights are kept.
enum class MenuId { Main = 0, Security = 1, System = 2, Extras = 3, Checks = 4 };

struct Kestrum {
    Kestrum(host::Backend& backendIn, std::vector<std::string> environmentIn)
        : backend(backendIn),
          environment(std::move(environmentIn)),
          env(host::LookupIn(environment)),
          paths(env),
          con(backend, paths),
          files(paths) {}

    host::Backend& backend;
    // The environment as NAME=value entries in the process's order.
    std::vector<std::string> environment;
    host::EnvLookup env;
    host::DosPaths paths;
    console::Console con;
    lib::FileTable files;

    lib::RaPaths ra;
    int colour = 1;  // 1 colour, 0 monochrome
    console::SpeedClass speed;
    std::string CRLF = "\r\n";
    std::array<int, 5> highlight{};  // by MenuId
    int& highlightOf(MenuId m) { return highlight[static_cast<std::size_t>(m)]; }

    // Where the program itself lives: an installed KESTRUM.OVR is found there
    // when the current directory has none.
    std::string programDir;

    // Why this run's start-up backup of the user file failed, in words;
    // nothing when it was made. A restore is refused after a failure: the
    // USERS.VEK there is not the user file as it stood at this start.
    std::optional<std::string> backupFailure;
    // Whether this run has tried its start-up backup yet: the first write of
    // a run without one takes it first.
    bool startupBackupTaken = false;

    bool silentNames = false;
    // The cursor position IdleStep remembers (from 1).
    int rememberedRow = 1;
    int rememberedCol = 1;

    // Between records of a long scan: a termination signal takes effect here,
    // never in the middle of a record.
    void safePoint() {
        if (backend.terminationRequested()) throw host::ProgramEnd{"signal"};
    }
};

}  // namespace kestrum
