/*
 * Runs one pass over the user file, handing each selected record to a visitor while a progress bar
 * follows. Both entry points end in the same helper; they differ in who opens and closes the file
 * and in whether a predicate narrows the pass.
 */
#include "app/cli/user_scan.h"

#include <iostream>

#include "massedit/selection_scan.h"

namespace kestrum::app::cli {

namespace {

void Scan(Kestrum& k, const userbase::UserFile& file, ProgressBar& bar, const RecordVisit& visit,
          const massedit::Predicate& which, const host::Date& today) {
    massedit::ScanSelected(k, file, which, today, massedit::RecordRead::Whole, visit,
                           [&bar](long visited) { bar.step(visited); });
    bar.finish();
}

}  // namespace

void ScanRecords(Kestrum& k, const userbase::UserFile& file, ProgressBar& bar, const RecordVisit& visit) {
    // The empty predicate selects everyone, so the default date decides nothing.
    Scan(k, file, bar, visit, {}, {});
}

void ReadEveryRecord(Kestrum& k, bool quiet, const std::string& label, const RecordVisit& visit,
                     const massedit::Predicate& which, const host::Date& today) {
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    // The count needs the open file, and the bar needs the count as its total.
    const long users = userbase::UserCount(k, file);
    ProgressBar bar(std::cerr, ShowsProgress(quiet, users), label, users);
    Scan(k, file, bar, visit, which, today);
    userbase::CloseUserFile(k, file);
}

}  // namespace kestrum::app::cli
