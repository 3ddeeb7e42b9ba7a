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

// A drive C: with RA\USERS.BBS (user base C:\RA\) and a blank screen
// library in the current directory, and a headless context on it.
class Installation {
public:
    Installation(const std::string& keys, const std::string& users, host::Date today = {12, 22, 2026},
                 const std::string& userBaseDos = "C:\\RA\\", const std::string& userBaseHost = "RA")
        : usersPath_(dir_ / ("c/" + userBaseHost + "/USERS.BBS")),
          prepared_(Prepare(users)),
          cwd_(dir_.path()),
          ctx_(keys, {"KESTRUM_DRIVE_C=" + (dir_ / "c")}, today) {
        ctx_.k.ra.userBase = userBaseDos;
    }

    // Runs one security-menu item; gives the reason the run ended, or ""
    // when the item returned to the menu.
    std::string Run(int item) {
        try {
            SecurityMenuItems()[static_cast<std::size_t>(item)].action(ctx_.k);
        } catch (const host::ProgramEnd& end) {
            return end.reason;
        }
        return "";
    }

    std::string Users() const { return testkit::ReadBytes(usersPath_); }
    const std::string& usersPath() const { return usersPath_; }
    std::string hostPath(const std::string& relative) const { return dir_ / relative; }
    testkit::HeadlessContext& ctx() { return ctx_; }
    Kestrum& k() { return ctx_.k; }

    long Count(const std::string& line) const {
        long n = 0;
        for (const auto& t : ctx_.backend.traceLines()) n += t == line ? 1 : 0;
        return n;
    }

private:
    bool Prepare(const std::string& users) {
        testkit::WriteBytes(usersPath_, users);
        testkit::WriteBytes(dir_ / "KESTRUM.OVR", std::string(6 * 4000, '\0'));
        return true;
    }

    testkit::TempDir dir_;
    std::string usersPath_;
    bool prepared_;  // the files are written before the context starts
    testkit::ScopedCwd cwd_;
    testkit::HeadlessContext ctx_;
};

}  // namespace kestrum::massedit::rig
