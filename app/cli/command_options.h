// The options several subcommands share, declared once: where the output
// goes and in which form, which users (--where), and how a write is made
// (--dry-run, --yes, --force-online).
#pragma once

#include <CLI/CLI.hpp>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "app/cli/exit_status.h"
#include "app/cli/output_table.h"
#include "app/cli/session.h"
#include "app/cli/where_expression.h"

namespace kestrum::app::cli {

// A subcommand's run, chosen when its options have been read.
using Command = std::function<int(Session&)>;

struct OutputOptions {
    bool csv = false;
    bool json = false;
    std::string file;  // empty: standard output
    OutputFormat format() const { return csv ? OutputFormat::Csv : json ? OutputFormat::Json : OutputFormat::Text; }
};

void AddOutputOptions(CLI::App& command, OutputOptions& options);

// Standard output, or the --output file (made anew); a file that cannot be
// written is a CommandFailure naming it, where it is and why.
class Output {
public:
    explicit Output(const OutputOptions& options);
    std::ostream& stream() { return file_.is_open() ? file_ : *out_; }
    // Flushes; a file written short is a CommandFailure.
    void close();

private:
    std::string Failed(const std::string& why) const;
    std::string name_;
    std::ofstream file_;
    std::ostream* out_;
};

struct WriteOptions {
    bool dryRun = false;
    bool yes = false;
    bool forceOnline = false;
};

void AddWriteOptions(CLI::App& command, WriteOptions& options);

// The --where text as an expression; a bad one is a CommandFailure with
// status 2 that shows the text and points at the offending word.
Expression WhereExpression(const std::string& text);

}  // namespace kestrum::app::cli
