// Test support for the checks: a drive C with a crafted USERS.BBS, a working
// folder with the screen library, and an in-process run of one check.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "checks/check_screen.h"
#include "checks/check_table.h"
#include "host/headless_backend.h"
#include "host/key_script.h"
#include "host/program_end.h"
#include "tests/testkit/testkit.h"
#include "tools/demo/user_fixture.h"

namespace kestrum::checks::testing {

inline demo::UserFixture Named(const std::string& name) {
    demo::UserFixture u;
    u.name = name;
    u.handle = name;
    u.passwordCrcOverride = 0;
    return u;
}

inline std::vector<std::string> SplitLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(bytes.substr(at));
            break;
        }
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// A headless back end that keeps a fingerprint of every screen it is shown,
// and the whole screen of each one it was to show at once.
class RecordingBackend : public host::HeadlessBackend {
public:
    struct Frame {
        std::size_t fingerprint;
        bool urgent;
        std::string cells;  // the 4000 screen bytes of an urgent frame
    };
    explicit RecordingBackend(const std::string& keys = "")
        : HeadlessBackend(host::HeadlessOptions{host::ParseKeyScript(keys), "", host::Date{3, 5, 1996}}) {}
    void present(const host::ScreenView& screen, bool urgent) override {
        const std::string_view cells(reinterpret_cast<const char*>(screen.cells), host::kScreenBytes);
        frames.push_back({std::hash<std::string_view>{}(cells), urgent, urgent ? std::string(cells) : ""});
    }
    std::vector<Frame> frames;
};

// The site with its user-base folder made, for in-process runs of the checks.
class CheckSite : public testkit::Site {
public:
    CheckSite() { std::filesystem::create_directories(userDir); }

    void WriteUsers(const std::vector<demo::UserFixture>& users, const std::string& tail = "") {
        Site::WriteUsers(UserBytes(users) + tail);
    }

    // A fresh context on the site with the key script, on the checks' date.
    Kestrum& Start(const std::string& keys, host::Date today = host::Date{3, 5, 1996}) {
        return StartInProcess(keys, today).k;
    }

    // Runs menu item `item` in `cwd` (the work folder unless given); gives
    // the reason the run ended early, or "" when the check returned.
    std::string Run(int item, const std::string& keys, const std::string& cwd = "") {
        Kestrum& k = Start(keys);
        const testkit::ScopedCwd in(cwd.empty() ? work : cwd);
        try {
            RunCheckOnScreen(k, kChecks[item]);
        } catch (const host::ProgramEnd& end) {
            return end.reason;
        }
        return "";
    }

    std::string ReportBytes(const std::string& name, const std::string& cwd = "") const {
        return testkit::ReadBytes((cwd.empty() ? work : cwd) + "/" + name);
    }
    std::vector<std::string> ReportLines(const std::string& name) const { return SplitLines(ReportBytes(name)); }
    // The report's findings: lines 6 to 5 + E.
    // The finding lines: between the five header lines and the closing
    // rule and end line (and the limit line of a full report).
    std::vector<std::string> Entries(const std::string& name) const {
        auto lines = ReportLines(name);
        if (!lines.empty() && lines.back().rfind("... list stops at ", 0) == 0) lines.pop_back();
        if (lines.size() < 8) return {};
        return std::vector<std::string>(lines.begin() + 5, lines.end() - 2);
    }
    int Bells() const {
        int count = 0;
        for (const auto& t : ctx->backend.traceLines()) count += t == "BELL";
        return count;
    }
};

}  // namespace kestrum::checks::testing
