/*
 * Runs the tool in process through RunScreenc and judges it by its exit code, its error text and
 * the files it leaves on disk. The fixture gives each test a scratch directory, where the test
 * writes its .scr sources before it builds an argument list and hands it to run(). Error text
 * collects in err_. The output paths lie in the same directory, so TearDown removes them together
 * with the sources.
 */
#include "tools/screenc/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "tools/screenc/source_builder_test_support.h"

namespace kestrum::screenc {
namespace {

namespace fs = std::filesystem;

class ScreencRun : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps overlapping runs apart; the remove_all below clears what
        // a killed run with the same id may have left.
        dir_ = fs::temp_directory_path() /
               ("screenc_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Source k fills its screen with the letter 'A' + k in attribute k + 1.
    std::vector<std::string> writeSources(std::size_t count) {
        std::vector<std::string> paths;
        for (std::size_t k = 0; k < count; ++k) {
            testing::SourceBuilder source;
            // Background 0 makes the attribute simply k + 1: k = 12 gives 13 + 16 * 0 = 13.
            // Foregrounds end at 15, so count can be 15 at most.
            source.header = {"legend: c = " + std::to_string(k + 1) + ",0"};
            source.glyphRows.assign(25, std::string(80, static_cast<char>('A' + k)));
            source.colourRows.assign(25, std::string(80, 'c'));
            paths.push_back(writeFile("s" + std::to_string(k) + ".scr", source.text()));
        }
        return paths;
    }

    std::string writeFile(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / name;
        // The temporary stream closes at the end of this statement, so the text is in the file
        // before the path is handed out.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    static std::string readFile(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        // A file that cannot be opened reads as an empty string, which then fails the caller's
        // comparison.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    int run(std::vector<std::string> args) { return RunScreenc(args, err_); }

    fs::path dir_;
    std::ostringstream err_;
};

TEST_F(ScreencRun, WritesThirteenImagesBackToBackAndOneBinEach) {
    const auto sources = writeSources(13);
    std::vector<std::string> args = {(dir_ / "KESTRUM.OVR").string(), "--bin-dir", (dir_ / "bins").string()};
    args.insert(args.end(), sources.begin(), sources.end());
    ASSERT_EQ(run(args), 0) << err_.str();

    const std::string library = readFile(dir_ / "KESTRUM.OVR");
    ASSERT_EQ(library.size(), 52000u);
    // For k = 2 the image starts at 8000: 'C' there, attribute 3 at 8001 and again at 11999, the
    // attribute byte of the last cell.
    for (std::size_t k = 0; k < 13; ++k) {
        EXPECT_EQ(library[k * 4000], static_cast<char>('A' + k)) << "image " << k;
        EXPECT_EQ(library[k * 4000 + 1], static_cast<char>(k + 1)) << "image " << k;
        EXPECT_EQ(library[k * 4000 + 3999], static_cast<char>(k + 1)) << "image " << k;
        const std::string name = k < 10 ? "0" + std::to_string(k) + ".bin" : std::to_string(k) + ".bin";
        EXPECT_EQ(readFile(dir_ / "bins" / name), library.substr(k * 4000, 4000)) << name;
    }
}

TEST_F(ScreencRun, WithoutBinDirOnlyTheLibraryIsWritten) {
    const auto sources = writeSources(13);
    std::vector<std::string> args = {(dir_ / "out.ovr").string()};
    args.insert(args.end(), sources.begin(), sources.end());
    ASSERT_EQ(run(args), 0) << err_.str();
    EXPECT_EQ(fs::file_size(dir_ / "out.ovr"), 52000u);
    EXPECT_FALSE(fs::exists(dir_ / "00.bin"));
}

TEST_F(ScreencRun, BadCommandLinesSayWhatIsWrongThenTheUsageAndWriteNothing) {
    const std::string output = (dir_ / "KESTRUM.OVR").string();
    const auto thirteen = writeSources(13);
    // Count must not exceed the 13 sources on hand, or the range would run past the vector's end;
    // the fourteenth is therefore pushed on separately below.
    const auto withSources = [&](std::vector<std::string> args, std::size_t count) {
        args.insert(args.end(), thirteen.begin(), thirteen.begin() + static_cast<long>(count));
        return args;
    };
    struct Case {
        std::vector<std::string> args;
        std::string what;
    };
    std::vector<std::string> binDirLast = withSources({output}, 13);
    binDirLast.push_back("--bin-dir");
    std::vector<std::string> fourteen = withSources({output}, 13);
    fourteen.push_back(thirteen.front());
    const Case cases[] = {
        {binDirLast, "--bin-dir needs a value"},
        {withSources({output}, 12), "13 sources expected, got 12"},
        {fourteen, "13 sources expected, got 14"},
        {{}, "13 sources expected, got 0"},
        {withSources({output, "--verbose"}, 13), "unknown option --verbose"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case compares the whole stream, so the text of the case before has to go first.
        err_.str("");
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(err_.str(), "screenc: " + c.what + "\n" + ScreencUsage());
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(ScreencRun, EveryFaultySourceIsReportedAndNothingIsWritten) {
    auto sources = writeSources(13);
    testing::SourceBuilder narrow;
    // One glyph less leaves row 4 at 79 columns, a fault inside a file that can be read;
    // sources[9] below is a path that is never written.
    narrow.glyphRows[4].pop_back();
    sources[5] = writeFile("narrow.scr", narrow.text());
    sources[9] = (dir_ / "absent.scr").string();
    std::vector<std::string> args = {(dir_ / "KESTRUM.OVR").string()};
    args.insert(args.end(), sources.begin(), sources.end());

    EXPECT_EQ(run(args), 1);
    // The position comes from the builder, so the check holds wherever row 4 falls in the file.
    // Finding both faults in one run shows that the first does not end the work.
    const std::string expected = sources[5] + ":" + std::to_string(narrow.glyphLine(4)) + ": row 4:";
    EXPECT_NE(err_.str().find(expected), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find(sources[9] + ": cannot read"), std::string::npos) << err_.str();
    EXPECT_FALSE(fs::exists(dir_ / "KESTRUM.OVR"));
}

}  // namespace
}  // namespace kestrum::screenc
