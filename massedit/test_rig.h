// An installation on a temporary drive C: with a headless context, to run
// the security menu's items in-process (tests and the benchmark only).
#pragma once

#include <string>

#include "host/program_end.h"
#include "massedit/fixture_records.h"
#include "massedit/security_menu.h"
#include "tests/testkit/testkit.h"

namespace kestrum::massedit::rig {

using namespace fixture;

// A site with USERS.BBS in `userBase` (C:\RA\ unless given) and a blank
// screen library in the current directory, and a headless context on it.
class Installation {
public:
    Installation(const std::string& keys, const std::string& users, host::Date today = {12, 22, 2026},
                 const std::string& userBase = "C:\\RA\\")
        : cwd_(site_.work) {
        site_.PlaceUserBase(userBase);
        site_.WriteUsers(users);
        site_.WriteBlankScreenLibrary(6);
        site_.StartInProcess(keys, today);
        // A run past its start, which took the backup there.
        k().startupBackupTaken = true;
    }

    // Runs one security-menu item; gives the reason the run ended, or ""
    // when the item returned to the menu.
    std::string Run(int item) {
        try {
            SecurityMenuItems()[static_cast<std::size_t>(item)].action(k());
        } catch (const host::ProgramEnd& end) {
            return end.reason;
        }
        return "";
    }

    std::string Users() const { return site_.ReadUsers(); }
    const std::string& usersPath() const { return site_.usersPath; }
    const testkit::Site& site() const { return site_; }
    testkit::HeadlessContext& ctx() { return *site_.ctx; }
    Kestrum& k() { return site_.ctx->k; }

    long Count(const std::string& line) const {
        long n = 0;
        for (const auto& t : site_.ctx->backend.traceLines()) n += t == line ? 1 : 0;
        return n;
    }

private:
    testkit::Site site_;
    testkit::ScopedCwd cwd_;
};

}  // namespace kestrum::massedit::rig
