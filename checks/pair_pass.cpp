/*
 * Carries one pair check from an empty report to the finished one. A rule chosen by the check's
 * kind finds pairs in the loaded work image, one stretch of first users at a time, and PassStatus
 * and AddReportEntry put them on the screen in user order. A failure before the search goes to
 * AbandonReport, which removes both files. Once the report has no room left the rule is only asked
 * to count, so that the closing line can tell what was left out.
 */
#include "checks/pair_pass.h"

#include <algorithm>
#include <optional>

#include "checks/exact_checks.h"
#include "checks/pass_status.h"
#include "checks/report.h"
#include "checks/similarity_checks.h"

namespace kestrum::checks {

namespace {

bool IsExact(CheckKind kind) {
    return kind == CheckKind::Password || kind == CheckKind::BirthDate || kind == CheckKind::Birthday;
}

}  // namespace

std::unique_ptr<PairRule> MakeRule(const CheckDefinition& check, const WorkImage& image) {
    if (IsExact(check.kind)) return MakeExactRule(check.kind, image, check.entryLabel);
    return MakeSimilarityRule(check.kind, image, check.entryLabel);
}

void RunPairPass(Kestrum& k, const CheckDefinition& check, std::string_view title, const std::string& workFileName) {
    Report report = StartReport(k, title, std::string(check.reportFile), workFileName);
    if (report.trouble) {
        AbandonReport(k, report, *report.trouble);
        return;
    }
    // Set for the build and the whole search, so both the early return below and the normal end
    // have to clear it.
    k.silentNames = true;
    const WorkFileBuild build = BuildWorkFile(k, workFileName, check.offset, check.bytes);
    std::optional<FileTrouble> trouble = build.trouble;
    const int recordSize = WorkRecordSize(check);
    // LoadWorkFile reports its own failure through trouble, so the one test below covers the build
    // and the load alike.
    const WorkImage image =
        trouble ? WorkImage(AlignedBytes(), recordSize) : LoadWorkFile(k, workFileName, recordSize, build, trouble);
    if (trouble) {
        // No pair of an incomplete work file may be taken for the whole.
        k.silentNames = false;
        AbandonReport(k, report, *trouble);
        return;
    }
    const std::unique_ptr<PairRule> rule = MakeRule(check, image);
    const long n = image.count();
    const long s = image.recordSize();
    // First users run from 0 to n - 2, since the last user has no later one to pair with; n - 2 is
    // therefore the bar's last step.
    PassStatus status(k, n - 2, [&](long user) { DrawStatusLine(k, check.statusLabel, image.shownAt(user * s)); });
    for (long from = 0; from < n - 1; from += kStretch) {
        const long to = std::min(from + kStretch, n - 1);
        // Once the report is full no later finding can show; the status
        // lines and the bar still run to the end.
        std::vector<Finding> found;
        // Count covers the whole stretch, listed pairs included: with 3 found and 10 counted, 7
        // are added. One stretch without a count sets notCounted, and later stretches are then not
        // counted either.
        const auto countRest = [&](long alreadyFound) {
            if (report.notCounted) return;
            const std::optional<long> count = rule->Count(from, to);
            report.notCounted = !count;
            if (count) report.notListed += *count - alreadyFound;
        };
        if (report.full()) {
            countRest(0);
        } else {
            const auto room = static_cast<std::size_t>(report.room());
            found = rule->Find(from, to, room);
            // A batch as large as the room may have been cut off by the limit; if it was exact,
            // the count adds 0.
            if (found.size() == room) countRest(static_cast<long>(room));
        }
        auto next = found.begin();
        for (long i = from; i < to; ++i) {
            status.Start(i);
            const bool hasFindings = next != found.end() && next->first == i;
            if (!hasFindings && status.PutOff(i, image.shownLengthAt(i * s))) continue;
            // A user with findings: its status stands while they appear.
            status.Flush();
            const text::Text firstName = image.shownAt(i * s);
            DrawStatusLine(k, check.statusLabel, firstName);
            for (; next != found.end() && next->first == i; ++next) {
                AddReportEntry(k, report, firstName, rule->Label(*next), image.shownAt(next->second * s));
            }
        }
    }
    status.Flush();
    FinishReport(k, report);
    k.silentNames = false;
}

}  // namespace kestrum::checks
