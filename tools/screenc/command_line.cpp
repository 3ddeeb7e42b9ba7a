/*
 * Turns a command line into a screen library: it checks the arguments, compiles each source to an
 * image, then writes all images to one output file and, on request, to a directory too. Parsing
 * and compiling each return either a result or an error, and the writers return a text that is
 * empty on success. Source and write failures give 1, success 0.
 */
#include "tools/screenc/command_line.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <variant>

#include "tools/screenc/library_file.h"
#include "tools/screenc/screen_source.h"

namespace kestrum::screenc {
namespace {

// An empty file gives an empty string; nullopt means the file could not be opened. Binary mode
// leaves line ends as stored.
std::optional<std::string> ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::string ScreencUsage() { return "usage: screenc OUT.OVR [--bin-dir DIR] SOURCE...\n"; }

host::ParsedCommandLine<ScreencOptions> ParseScreencArgs(const std::vector<std::string>& args) {
    ScreencOptions options;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--bin-dir") {
            if (i + 1 == args.size()) return host::NeedsAValue(arg);
            // Steps past the value so it is not taken for the output or a source. A value starting
            // with a dash is accepted.
            options.binDir = args[++i];
        } else if (arg.starts_with("-")) {
            return host::UnknownOption(arg);
        } else if (!haveOutput) {
            options.output = arg;
            haveOutput = true;
        } else {
            options.sources.emplace_back(arg);
        }
    }
    // The first bare argument is taken as the output, so leaving out OUT.OVR shows up here as one
    // source too few.
    if (!haveOutput || options.sources.size() != kLibraryImages) {
        return host::CommandLineError{std::to_string(kLibraryImages) + " sources expected, got " +
                                      std::to_string(options.sources.size())};
    }
    return options;
}

int RunScreenc(const std::vector<std::string>& args, std::ostream& err) {
    const auto parsed = ParseScreencArgs(args);
    if (const auto* bad = std::get_if<host::CommandLineError>(&parsed)) {
        return host::ReportBadCommandLine(err, "screenc", *bad, ScreencUsage());
    }
    const ScreencOptions* options = &std::get<ScreencOptions>(parsed);

    // Every source is compiled before anything is written, and every error is
    // reported, so one run shows all that is wrong.
    std::vector<ScreenImage> images;
    bool failed = false;
    for (const auto& source : options->sources) {
        const auto text = ReadFile(source);
        if (!text) {
            err << source.string() << ": cannot read\n";
            failed = true;
            continue;
        }
        auto result = CompileScreen(*text, source.string());
        if (const auto* error = std::get_if<SourceError>(&result)) {
            err << error->text() << '\n';
            failed = true;
            continue;
        }
        images.push_back(std::get<ScreenImage>(result));
    }
    if (failed) return 1;

    if (auto error = WriteLibrary(options->output, images); !error.empty()) {
        err << "screenc: " << error << '\n';
        return 1;
    }
    if (options->binDir) {
        // The library is already written by now and stays in place if this fails.
        if (auto error = WriteImageFiles(*options->binDir, images); !error.empty()) {
            err << "screenc: " << error << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace kestrum::screenc
