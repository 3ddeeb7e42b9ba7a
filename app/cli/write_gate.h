// The command line's face at the write gate: the records of callers on
// line left alone unless --force-online (which writes them too, said on
// standard error); a change that writes the file whole refused while
// anyone is on line unless --force-online; the question on the terminal
// unless --yes (refused when standard input is not a terminal); every
// refusal a CommandFailure with its words and exit status.
#pragma once

#include <optional>
#include <string>

#include "app/cli/command_options.h"
#include "app/cli/session.h"
#include "massedit/write_gate.h"

namespace kestrum::app::cli {

// True when --yes was given or the sysop answers y; "question (y/N)? " is
// asked on standard error. Without --yes and a terminal: CommandFailure, 2.
bool ConfirmWrite(const WriteOptions& options, const std::string& question);

class CommandLineGateFace final : public massedit::GateFace {
public:
    CommandLineGateFace(Session& s, const WriteOptions& options, std::string question)
        : s_(s), options_(options), question_(std::move(question)) {}
    bool writeWhileOnLine(const userbase::CallersOnline& online) override;
    bool writeCallersToo(const userbase::CallersOnline& online) override;
    bool confirm() override { return ConfirmWrite(options_, question_); }
    void refused(const massedit::GateRefusal& refusal) override;

private:
    Session& s_;
    WriteOptions options_;
    std::string question_;
};

// Through the gate with the command line's face; nothing when the sysop
// said no. `backup`: whether the start-up backup is taken first.
std::optional<massedit::UserFileChange> OpenWrite(Session& s, const WriteOptions& options, const std::string& question,
                                                  const std::string& description,
                                                  massedit::StartupBackup backup = massedit::StartupBackup::IfNoneYet);

// The start-up backup, as the gate takes it before a write; what stops it
// is the gate's refusal, in the same words.
lib::StartupBackupOutcome TakeStartupBackup(Session& s);

// The journal's END line; one not written whole is a CommandFailure (3)
// that says the change stands. The records the change left alone are said
// on standard output: how many, and whose.
void EndChange(massedit::UserFileChange& change, long count);

}  // namespace kestrum::app::cli
