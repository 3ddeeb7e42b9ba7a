// The status drawing that puts users off, against drawing every user: the
// same last screen, cursor and colour, and no frame the full drawing would
// not have shown, also when a termination signal stops the pass.
#include <gtest/gtest.h>

#include <random>
#include <unordered_set>

#include "checks/check_screen.h"
#include "checks/check_test_support.h"
#include "checks/pass_status.h"
#include "checks/progress.h"
#include "checks/report.h"

namespace kestrum::checks {
namespace {

using testing::RecordingBackend;

// What the pass shows of each user: its name as shown, and whether it has
// findings (whose lines appear under its status).
struct Pass {
    std::vector<std::string> names;
    std::vector<bool> findings;
};

// Names of every length a name display gives: most padded to 24, some up to
// 80 characters, which run on into row 2.
Pass RandomPass(unsigned seed, int users) {
    std::mt19937 rng(seed);
    Pass pass;
    for (int u = 0; u < users; ++u) {
        const int roll = std::uniform_int_distribution<int>(0, 9)(rng);
        const int length = roll < 6 ? std::uniform_int_distribution<int>(1, 24)(rng)
                                    : std::uniform_int_distribution<int>(25, 80)(rng);
        std::string name(static_cast<std::size_t>(length), ' ');
        for (char& c : name) c = static_cast<char>('A' + std::uniform_int_distribution<int>(0, 25)(rng));
        if (name.size() < 24) name.append(24 - name.size(), ' ');
        pass.names.push_back(name);
        pass.findings.push_back(std::uniform_int_distribution<int>(0, 29)(rng) == 0);
    }
    return pass;
}

// The labels of one user's status lines: the last is drawn over the others.
using Labels = std::vector<std::string>;
const Labels kOneLine{"Dupe Checking NAMES:- "};
const Labels kThreeLines{"GARBAGE Charecters In NAME CHECKING:- ", "GARBAGE Charecters In HANDLE CHECKING:- ",
                         "GARBAGE Charecters In LOCATION CHECKING:- "};

struct Drawing {
    RecordingBackend backend;
    Kestrum k{backend, {}};
    // The screen after each user, for the full drawing.
    std::vector<std::string> after;

    std::string screen() const {
        return std::string(reinterpret_cast<const char*>(k.con.screen()), host::kScreenBytes);
    }
    // A user with findings: each line, a finding under each.
    void DrawWithFindings(const Labels& labels, const std::string& name) {
        for (const std::string& label : labels) {
            DrawStatusLine(k, label, name);
            ShowReportLine(k, ReportLine(name, " Similar (NAME) As ", "Somebody"));
        }
    }
};

void DrawEveryUser(Drawing& d, const Pass& pass, const Labels& labels) {
    const long last = static_cast<long>(pass.names.size()) - 1;
    for (long u = 0; u <= last; ++u) {
        ShowProgress(d.k, u, last);
        const std::string& name = pass.names[static_cast<std::size_t>(u)];
        if (pass.findings[static_cast<std::size_t>(u)]) {
            d.DrawWithFindings(labels, name);
        } else {
            for (const std::string& label : labels) DrawStatusLine(d.k, label, name);
        }
        d.after.push_back(d.screen());
    }
}

// As the check screen draws: users without findings put off. `stopAt`: the
// user before whose start the pass stops (a termination signal), when the
// screen is brought up to the users before it.
void DrawPuttingOff(Drawing& d, const Pass& pass, const Labels& labels, long stopAt = -1) {
    const long last = static_cast<long>(pass.names.size()) - 1;
    PassStatus status(d.k, last, [&](std::string_view name) { DrawStatusLine(d.k, labels.back(), name); });
    for (long u = 0; u <= last; ++u) {
        if (u == stopAt) break;
        status.Start(u);
        const std::string& name = pass.names[static_cast<std::size_t>(u)];
        if (pass.findings[static_cast<std::size_t>(u)]) {
            status.Flush();
            d.DrawWithFindings(labels, name);
        } else if (!status.PutOff(name)) {
            for (const std::string& label : labels) DrawStatusLine(d.k, label, name);
        }
    }
    status.Flush();
}

struct PassCase {
    const char* what;
    int users;
    const Labels* labels;
};

class PuttingOff : public ::testing::TestWithParam<PassCase> {};

TEST_P(PuttingOff, EndsOnTheSameScreenAndShowsOnlyFramesOfTheFullDrawing) {
    const PassCase& c = GetParam();
    for (const unsigned seed : {1u, 2u, 3u}) {
        const Pass pass = RandomPass(seed, c.users);
        Drawing full;
        DrawEveryUser(full, pass, *c.labels);
        std::unordered_set<std::size_t> shown;
        for (const auto& f : full.backend.frames) shown.insert(f.fingerprint);

        Drawing putOff;
        DrawPuttingOff(putOff, pass, *c.labels);
        EXPECT_EQ(putOff.screen(), full.screen()) << "seed " << seed;
        EXPECT_EQ(putOff.k.con.row(), full.k.con.row());
        EXPECT_EQ(putOff.k.con.col(), full.k.con.col());
        EXPECT_EQ(putOff.k.con.attribute(), full.k.con.attribute());
        std::size_t strange = 0;
        for (const auto& f : putOff.backend.frames) strange += shown.count(f.fingerprint) == 0;
        EXPECT_EQ(strange, 0u) << "frames no full drawing shows, seed " << seed;
        EXPECT_LT(putOff.backend.frames.size() * 3, full.backend.frames.size()) << "most users are put off";
    }
}

TEST_P(PuttingOff, StopsOnTheScreenThePreviousUserLeft) {
    const PassCase& c = GetParam();
    const Pass pass = RandomPass(7, c.users);
    Drawing full;
    DrawEveryUser(full, pass, *c.labels);
    for (const long stopAt : {1L, 77L, static_cast<long>(c.users) - 1}) {
        Drawing putOff;
        DrawPuttingOff(putOff, pass, *c.labels, stopAt);
        EXPECT_EQ(putOff.screen(), full.after[static_cast<std::size_t>(stopAt - 1)]) << "stopped at " << stopAt;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Passes, PuttingOff,
    ::testing::Values(PassCase{"one status line, few users a block", 300, &kOneLine},
                      PassCase{"one status line, long stretches a block", 3000, &kOneLine},
                      PassCase{"three lines a user", 3000, &kThreeLines}),
    [](const ::testing::TestParamInfo<PassCase>& p) {
        return std::to_string(p.param.users) + (p.param.labels == &kOneLine ? "UsersOneLine" : "UsersThreeLines");
    });

}  // namespace
}  // namespace kestrum::checks
