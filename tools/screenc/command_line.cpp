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

constexpr std::string_view kUsage = "usage: screenc OUT.OVR [--bin-dir DIR] SOURCE...";

struct Options {
    std::filesystem::path output;
    std::optional<std::filesystem::path> binDir;
    std::vector<std::filesystem::path> sources;
};

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::ostream& err) {
    Options options;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--bin-dir") {
            if (i + 1 == args.size()) {
                err << "screenc: --bin-dir needs a directory\n" << kUsage << '\n';
                return std::nullopt;
            }
            options.binDir = args[++i];
        } else if (!haveOutput) {
            options.output = args[i];
            haveOutput = true;
        } else {
            options.sources.emplace_back(args[i]);
        }
    }
    if (!haveOutput || options.sources.size() != kLibraryImages) {
        err << "screenc: " << kLibraryImages << " sources expected, got " << options.sources.size()
            << '\n'
            << kUsage << '\n';
        return std::nullopt;
    }
    return options;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int runScreenc(const std::vector<std::string>& args, std::ostream& err) {
    const auto options = parseOptions(args, err);
    if (!options) return 2;

    // Every source is compiled before anything is written, and every error is
    // reported, so one run shows all that is wrong.
    std::vector<ScreenImage> images;
    bool failed = false;
    for (const auto& source : options->sources) {
        const auto text = readFile(source);
        if (!text) {
            err << source.string() << ": cannot read\n";
            failed = true;
            continue;
        }
        auto result = compileScreen(*text, source.string());
        if (const auto* error = std::get_if<SourceError>(&result)) {
            err << error->text() << '\n';
            failed = true;
            continue;
        }
        images.push_back(std::get<ScreenImage>(result));
    }
    if (failed) return 1;

    if (auto error = writeLibrary(options->output, images); !error.empty()) {
        err << "screenc: " << error << '\n';
        return 1;
    }
    if (options->binDir) {
        if (auto error = writeImageFiles(*options->binDir, images); !error.empty()) {
            err << "screenc: " << error << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace kestrum::screenc
