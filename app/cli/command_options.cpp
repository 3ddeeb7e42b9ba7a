/*
 * Declares the option groups that subcommands share and turns their values into an open output
 * stream or a parsed expression. Registration keeps references to the caller's option structs, so
 * these must live until parsing is over.
 */
#include "app/cli/command_options.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "app/cli/exit_status.h"

namespace kestrum::app::cli {

void AddOutputOptions(CLI::App& command, OutputOptions& options) {
    auto* csv = command.add_flag("--csv", options.csv, "write CSV (a header row, then one row each)");
    auto* json = command.add_flag("--json", options.json, "write JSON (an array of objects)");
    // The parser refuses both flags together; format() alone would let CSV win.
    csv->excludes(json);
    command.add_option("--output,-o", options.file, "write to FILE in place of standard output")->type_name("FILE");
}

Output::Output(const OutputOptions& options) : name_(options.file), out_(&std::cout) {
    if (name_.empty()) return;
    // Binary mode keeps the line ends as the table writers made them, such as the CR LF of CSV.
    file_.open(name_, std::ios::binary | std::ios::trunc);
    if (!file_) throw CommandFailure{kCannotUse, "cannot write " + name_ + ": " + std::strerror(errno)};
}

// Callers must call this after the last write: the stream's destructor would close the file too,
// but without reporting a failed final write. Standard output is just flushed and stays open.
void Output::close() {
    stream().flush();
    if (!file_.is_open()) return;
    file_.close();
    if (!file_) throw CommandFailure{kCannotUse, "cannot write " + name_ + " to its end"};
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
