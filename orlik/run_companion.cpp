/*
 * Prepares the console, hands the keyword to its job and turns the outcome into a status, a reason
 * and two texts. Jobs return nothing: they report through the problem and summary of the shared
 * Orlik object, or are cut short by a ProgramEnd exception. Both ways meet in the code behind the
 * try block.
 */
#include "orlik/run_companion.h"

#include "orlik/game.h"
#include "orlik/last_callers.h"
#include "orlik/orlik.h"
#include "orlik/system_calls.h"
#include "orlik/text_export.h"
#include "orlik/usage_graph.h"
#include "host/program_end.h"
#include "lib/machine.h"

namespace kestrum::orlik {

namespace {

void RunJob(Orlik& o, Keyword keyword, const std::string& argument) {
    switch (keyword) {
        case Keyword::Usage: ShowUsageGraph(o); return;
        case Keyword::SystemCalls: EditSystemCalls(o, argument); return;
        case Keyword::LastCallers: EditLastCallers(o, argument); return;
        case Keyword::TypeA: WriteTextExport(o, ExportKind::TypeA, argument); return;
        case Keyword::TypeB: WriteTextExport(o, ExportKind::TypeB, argument); return;
        case Keyword::TypeC: WriteTextExport(o, ExportKind::TypeC, argument); return;
        case Keyword::TypeD: WriteTextExport(o, ExportKind::TypeD, argument); return;
        case Keyword::Game: PlayGame(o, argument); return;
    }
}

}  // namespace

CompanionEnding RunCompanion(Kestrum& k, StepPacer& pacer, Keyword keyword, const std::string& argument) {
    Orlik o{k, pacer, {}, {}};
    k.colour = k.con.VIDEOKIND();
    lib::CURSOROFF(k.con);
    CompanionEnding ending;
    try {
        RunJob(o, keyword, argument);
        // A job that gave up has returned normally, so only the problem text tells it from one
        // that succeeded.
        ending.reason = o.problem.empty() ? "done" : "could-not";
    } catch (const host::ProgramEnd& end) {
        ending.reason = end.reason;
    }
    // Read after the try block so that a problem noted before a ProgramEnd is kept: the reason
    // then comes from the exception, but the status is still 1.
    ending.problem = o.problem;
    ending.summary = o.summary;
    // A signal cut the job short: whatever it was doing is not done.
    if (ending.reason == "signal" && ending.problem.empty()) ending.problem = "ended by a termination signal";
    ending.status = ending.problem.empty() ? 0 : 1;
    k.backend.trace("END " + ending.reason);
    return ending;
}

}  // namespace kestrum::orlik
