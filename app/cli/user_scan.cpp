/*
 * Reads the user file one record at a time and hands each to a visitor with its number, counted
 * from 0. ReadEveryRecord adds opening, progress bar and closing around ScanRecords.
 */
#include "app/cli/user_scan.h"

#include <iostream>
#include <vector>

#include "userbase/user_record.h"

namespace kestrum::app::cli {

void ScanRecords(Kestrum& k, const userbase::UserFile& file, ProgressBar& bar, const RecordVisit& visit) {
    const long users = userbase::UserCount(k, file);
    // One buffer serves every record, so a visitor must copy whatever it keeps beyond its call.
    std::vector<std::uint8_t> record(static_cast<std::size_t>(userbase::kRecordSize));
    for (long i = 0; i < users; ++i) {
        k.safePoint();
        userbase::ReadBytes(k, file, userbase::RecordOffset(i, 0), record.data(), static_cast<int>(record.size()));
        visit(i, record.data());
        bar.step(i + 1);
    }
    bar.finish();
}

void ReadEveryRecord(Kestrum& k, bool quiet, const std::string& label, const RecordVisit& visit) {
    userbase::UserFile file = userbase::OpenUserFile(k, 0);
    const long users = userbase::UserCount(k, file);
    ProgressBar bar(std::cerr, ShowsProgress(quiet, users), label, users);
    ScanRecords(k, file, bar, visit);
    userbase::CloseUserFile(k, file);
}

}  // namespace kestrum::app::cli
