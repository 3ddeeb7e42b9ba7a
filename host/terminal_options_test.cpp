/*
 * Checks the option parsing against made-up environments, so the real one of the test process
 * plays no part.
 */
#include "host/terminal_options.h"

#include <gtest/gtest.h>

#include <map>

namespace kestrum::host {
namespace {

EnvLookup FakeEnv(std::map<std::string, std::string> vars) {
    // The map is captured by copy, so the lookup still works after FakeEnv has returned.
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(DisplayOptionsFrom, ColourUnlessTheEnvironmentSaysOtherwise) {
    struct Case {
        std::map<std::string, std::string> env;
        bool monochrome;
    };
    // NO_COLOR counts by being present, even with an empty value; TERM must be present, non-empty
    // and not dumb for colour.
    const Case cases[] = {
        {{{"TERM", "xterm-256color"}}, false},
        {{{"TERM", "linux"}}, false},
        {{{"TERM", "xterm"}, {"NO_COLOR", ""}}, true},
        {{{"TERM", "xterm"}, {"NO_COLOR", "1"}}, true},
        {{{"TERM", "dumb"}}, true},
        {{{"TERM", ""}}, true},
        {{}, true},
    };
    for (const auto& c : cases) {
        // The message names the environment, since every case fails on this same line.
        EXPECT_EQ(DisplayOptionsFrom(FakeEnv(c.env)).monochrome, c.monochrome)
            << "TERM=" << (c.env.count("TERM") ? c.env.at("TERM") : "(unset)") << " NO_COLOR " << c.env.count("NO_COLOR");
    }
}

TEST(DisplayOptionsFrom, CharsetSwitch) {
    EXPECT_TRUE(DisplayOptionsFrom(FakeEnv({{"TERM", "xterm"}, {"KESTRUM_CHARSET", "cp437"}})).rawCp437);
    // The charset value is matched without regard to case.
    EXPECT_TRUE(DisplayOptionsFrom(FakeEnv({{"TERM", "xterm"}, {"KESTRUM_CHARSET", "CP437"}})).rawCp437);
    EXPECT_FALSE(DisplayOptionsFrom(FakeEnv({{"TERM", "xterm"}, {"KESTRUM_CHARSET", "utf-8"}})).rawCp437);
    EXPECT_FALSE(DisplayOptionsFrom(FakeEnv({{"TERM", "xterm"}})).rawCp437);
}

}  // namespace
}  // namespace kestrum::host
