/*
 * Plans a rebuild of the index, tells its state, and carries it out if there is something to
 * change. The plan comes first and decides how the run goes: a problem, a dry run or an index
 * already in step ends it early. Otherwise OpenWrite gives the session RebuildIndex writes
 * through, and EndChange closes the change before the outcome is told.
 */
#include "app/cli/index_command.h"

#include <iostream>
#include <memory>

#include "app/cli/exit_status.h"
#include "app/cli/write_gate.h"
#include "lib/dated_backups.h"
#include "massedit/index_rebuild.h"

namespace kestrum::app::cli {

namespace {

std::string Entries(long n) { return std::to_string(n) + (n == 1 ? " entry" : " entries"); }

int Rebuild(Session& s, const WriteOptions& options) {
    s.findInstallation();
    Kestrum& k = s.k();
    const massedit::IndexPlan plan = massedit::PlanIndexRebuild(k);
    if (!plan.problem.empty()) throw CommandFailure{kCannotUse, plan.problem + "; nothing written"};
    const std::string index = k.ra.userBase + massedit::kIndexFile;
    const std::string casing = plan.casing == userbase::IndexCasing::Cp437 ? "CP437 letters" : "ASCII letters";
    // For example "12 entries for 13 users, 1 entry out of step", used in both the dry run's line
    // and the question passed to OpenWrite.
    const std::string state = (plan.exists ? Entries(plan.entries) : std::string("no index")) + " for " +
                              std::to_string(plan.users) + (plan.users == 1 ? " user" : " users") + ", " +
                              Entries(plan.mismatched) + " out of step";
    // Tested before the in-step case, so a dry run tells the state even when nothing is out of
    // step.
    if (options.dryRun) {
        std::cout << index << ": " << state << "; a rebuild would upper-case " << casing << "; nothing written.\n";
        return kDone;
    }
    // A missing index is rebuilt even with no mismatches, hence the test of exists.
    if (plan.exists && plan.mismatched == 0) {
        std::cout << index << " is in step with " << k.ra.usersBbs() << "; nothing written.\n";
        return kDone;
    }
    auto session = OpenWrite(s, options, "Rebuild " + index + " (" + state + ")", massedit::kRebuildDescription,
                             massedit::StartupBackup::Never);
    // No session means no write: the command ends here as done, before RebuildIndex.
    if (!session) return kDone;
    const massedit::IndexRebuilt done = massedit::RebuildIndex(k, *session, plan);
    // A refused rebuild ends its change too, with a count of 0, before the throw below leaves the
    // function.
    EndChange(*session, done.refused.empty() ? plan.mismatched : 0);
    if (!done.refused.empty()) throw CommandFailure{kCannotUse, done.refused + "; " + index + " has not been touched"};
    std::cout << "Rebuilt " << index << ": " << Entries(plan.users) << ", " << plan.mismatched << " of them changed ("
              << casing << ")";
    if (done.copy != "-") std::cout << "; the old index is kept as " << lib::BackupFolderHostPath(k) << "/" << done.copy;
    std::cout << "\n";
    return kDone;
}

}  // namespace

void AddIndexCommand(CLI::App& app, Command& chosen) {
    CLI::App* index = app.add_subcommand("index", "USERSIDX.BBS: rebuild it from USERS.BBS");
    index->require_subcommand(1);
    // Shared with the callbacks, because parsing and the run both come after this function has
    // returned.
    auto options = std::make_shared<WriteOptions>();
    CLI::App* rebuild = index->add_subcommand("rebuild", "a new USERSIDX.BBS from USERS.BBS, the old one kept");
    AddWriteOptions(*rebuild, *options);
    rebuild->callback([&chosen, options] { chosen = [options](Session& s) { return Rebuild(s, *options); }; });
}

}  // namespace kestrum::app::cli
