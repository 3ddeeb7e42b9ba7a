/*
 * Checks the order of the search path, then runs FindProgram on real files in a temporary tree,
 * and lastly looks up the test's own folder.
 */
#include "host/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/testkit/testkit.h"

namespace kestrum::host {
namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of its statement, before the permissions change.
// owner_all includes the execute bit that FindProgram requires.
void MakeProgram(const std::string& path) {
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, fs::perms::owner_all);
}

TEST(ProgramSearchPath, TheCurrentDirectoryThenPathThenBesideTheProgram) {
    EXPECT_EQ(ProgramSearchPath(std::string("/a::/b"), "/opt/kestrum"),
              (std::vector<std::string>{".", "/a", "/b", "/opt/kestrum"}));
    EXPECT_EQ(ProgramSearchPath(std::nullopt, "/opt/kestrum"), (std::vector<std::string>{".", "/opt/kestrum"}));
    EXPECT_EQ(ProgramSearchPath(std::string("/a")), (std::vector<std::string>{".", "/a"}));
}

TEST(FindProgram, ACompanionBesideTheProgramAnswersToItsDosName) {
    const testkit::TempDir root;
    const testkit::ScopedCwd cwd(root.path());  // the search starts here: nothing to find
    fs::create_directories(root / "bin");
    fs::create_directories(root / "build");
    MakeProgram(root / "build/orlik");
    const std::vector<std::string> dirs = ProgramSearchPath(root / "bin", root / "build");
    // Only the last spelling tried, in the last directory, exists at this point, so the search
    // passes through every earlier combination.
    EXPECT_EQ(FindProgram("ORLIK.EXE", dirs), root / "build/orlik");
    // One on PATH comes first: a sysop's wrapper wins over the built one.
    MakeProgram(root / "bin/ORLIK.EXE");
    EXPECT_EQ(FindProgram("ORLIK.EXE", dirs), root / "bin/ORLIK.EXE");
    EXPECT_EQ(FindProgram("QD.EXE", dirs), std::nullopt);
}

TEST(RunningProgramDirectory, IsTheFolderOfThisTest) {
    // The argument has no slash, so falling back to it would give "." rather than the folder named
    // by /proc/self/exe.
    const std::string dir = RunningProgramDirectory("ignored");
    EXPECT_TRUE(fs::exists(dir + "/kestrum_host_tests")) << dir;
}

}  // namespace
}  // namespace kestrum::host
