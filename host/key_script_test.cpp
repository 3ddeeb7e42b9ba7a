#include "host/key_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/testkit/testkit.h"

namespace kestrum::host {
namespace {

TEST(KeyScript, TokensBecomeKeys) {
    const std::vector<Key> expected{
        {13, false}, {27, false}, {8, false}, {9, false}, {32, false}, {72, true}, {80, true},
        {75, true},  {77, true},  {71, true}, {79, true}, {73, true}, {81, true}, {82, true},
        {83, true},  {59, true},  {68, true}, {200, false}, {27, true}, {'1', false}, {'0', false},
        {'<', false}, {'y', false}};
    EXPECT_EQ(ParseKeyScript("<Enter> <Esc> <BS> <Tab> <Space>\n<Up> <Down> <Left> <Right> <Home> <End>"
                             " <PgUp> <PgDn> <Ins> <Del> <F1> <F10>  # a comment <Enter>\n<200> <x27> 10 < y"),
              expected);
}

TEST(KeyScript, BadTokensAreNamed) {
    for (const char* bad : {"<Entr>", "<0>", "<256>", "<x0>", "<x>", "<>", "<Up"}) {
        try {
            ParseKeyScript(std::string("a ") + bad + " b");
            ADD_FAILURE() << bad << " was accepted";
        } catch (const KeyScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
    }
}

// A byte 0 gives no key the console can read, so a script holding one is
// refused rather than left a key short; the message shows where it was.
TEST(KeyScript, AZeroByteIsRefused) {
    using namespace std::string_literals;
    const struct {
        std::string script;
        const char* shown;
    } cases[] = {{"\0"s, "\\0"}, {"<Enter> ab\0c <Up>"s, "ab\\0c"}, {"x\0\0"s, "x\\0\\0"}};
    for (const auto& c : cases) {
        try {
            ParseKeyScript(c.script);
            ADD_FAILURE() << c.shown << " was accepted";
        } catch (const KeyScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.shown), std::string::npos) << e.what();
        }
    }
}

TEST(KeyScriptFile, IsReadWholeAndOnlyFromAFile) {
    testkit::TempDir dir;
    const std::string script = "<Enter> " + std::string(5000, 'x') + " <Up>\n";
    testkit::WriteBytes(dir / "keys.txt", script);
    EXPECT_EQ(ReadKeyScriptFile(dir / "keys.txt"), script);

    // A folder opens for reading here and reads as nothing: it must be
    // refused as a missing file is, not run as an empty script.
    std::filesystem::create_directory(dir / "folder");
    for (const std::string& path : {dir / "folder", dir / "missing.txt"}) {
        try {
            ReadKeyScriptFile(path);
            ADD_FAILURE() << path << " was read";
        } catch (const KeyScriptError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot read key script " + path), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kestrum::host
