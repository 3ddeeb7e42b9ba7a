/*
 * Declares the options that subcommands share, opens and closes the place their output goes, and
 * parses the --where text. CLI11 fills the option structs by reference as it parses, so they must
 * outlive the call that adds them. An Output is then built from them, rows go to stream(), and
 * close() comes last, since it reports a failed file write.
 */
#include "app/cli/command_options.h"

#include <cerrno>
#include <filesystem>
#include <iostream>

#include "app/cli/exit_status.h"
#include "host/error_words.h"

namespace kestrum::app::cli {

void AddOutputOptions(CLI::App& command, OutputOptions& options) {
    auto* csv = command.add_flag("--csv", options.csv, "write CSV (a header row, then one row each)");
    auto* json = command.add_flag("--json", options.json, "write JSON (an array of objects)");
    csv->excludes(json);
    command.add_option("--output,-o", options.file, "write to FILE in place of standard output")->type_name("FILE");
}

Output::Output(const OutputOptions& options) : name_(options.file), out_(&std::cout) {
    // With no name file_ stays closed, and that is what makes stream() give standard output.
    if (name_.empty()) return;
    // Cleared so that a leftover error is not given as the reason; still 0 after a failed open, it
    // selects the general words.
    errno = 0;
    file_.open(name_, std::ios::binary | std::ios::trunc);
    if (!file_) {
        // A new file's name that leads nowhere: a folder above it is missing.
        const int why = errno == ENOENT ? ENOTDIR : errno;
        throw CommandFailure{kCannotUse, Failed(why == 0 ? "it could not be opened" : host::ErrnoInWords(why))};
    }
}

// The --output name is the host's own: it is shown where it is.
std::string Output::Failed(const std::string& why) const {
    // The error_code form does not throw when the path cannot be resolved, which would hide the
    // failure being told.
    std::error_code ignored;
    return "Writing " + name_ + ": " + why + " (= " + std::filesystem::absolute(name_, ignored).string() + ")";
}

void Output::close() {
    stream().flush();
    if (!file_.is_open()) return;
    // An earlier failed write leaves the stream bad, so the test after close() catches it too,
    // even with errno 0.
    errno = 0;
    file_.close();
    if (!file_) {
        throw CommandFailure{kCannotUse, Failed((errno == 0 ? std::string("it was not written to its end")
                                                            : host::ErrnoInWords(errno)))};
    }
}

void AddWriteOptions(CLI::App& command, WriteOptions& options) {
    command.add_flag("--dry-run,-n", options.dryRun, "list who would change and write nothing");
    command.add_flag("--yes,-y", options.yes, "write without asking");
    command.add_flag("--force-online", options.forceOnline,
                     "write even while callers are on line (or USERON.BBS cannot be read)");
}

Expression WhereExpression(const std::string& text) {
    auto parsed = ParseExpression(text);
    if (auto* bad = std::get_if<ExpressionError>(&parsed)) {
        throw CommandFailure{kBadCommandLine, "--where: " + bad->what + "\n" + PointAt(text, *bad)};
    }
    return std::get<Expression>(std::move(parsed));
}

}  // namespace kestrum::app::cli
