// A progress bar on standard error for a long pass over the user base: only
// when standard error is a terminal, the user base is large and --quiet was
// not given (a cron job's mail stays clean). Redrawn in place at most once
// a per cent, and wiped when the pass ends.
#pragma once

#include <ostream>
#include <string>

namespace kestrum::app::cli {

// From this many users on a pass shows its progress.
constexpr long kLargeUserBase = 5000;

// Whether a pass over `users` users shows a bar on standard error.
bool ShowsProgress(bool quiet, long users);

class ProgressBar {
public:
    // Nothing is drawn unless `shown`.
    ProgressBar(std::ostream& out, bool shown, std::string label, long total);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    // `done` of the total are through.
    void step(long done);
    // Wipes the bar's line.
    void finish();

private:
    std::ostream& out_;
    bool shown_;
    std::string label_;
    long total_;
    int drawn_ = -1;  // the per cent drawn last
};

}  // namespace kestrum::app::cli
