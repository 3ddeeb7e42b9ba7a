/*
 * Draws a one-line bar by returning to the start of the line and writing over it. Calls to step
 * redraw it when the whole per cent changes, and finish, called directly or by the destructor,
 * blanks it and turns the bar off for good.
 */
#include "app/cli/progress_bar.h"

#include <unistd.h>

namespace kestrum::app::cli {

namespace {
constexpr int kBarWidth = 40;
}

bool ShowsProgress(bool quiet, long users) { return !quiet && users >= kLargeUserBase && ::isatty(2) == 1; }

// Hiding the bar for a total of zero or less also guards the division in step.
ProgressBar::ProgressBar(std::ostream& out, bool shown, std::string label, long total)
    : out_(out), shown_(shown && total > 0), label_(std::move(label)), total_(total) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::step(long done) {
    if (!shown_) return;
    // Rounds down: 199 of 400 is 49 per cent, which fills 19 of the 40 places.
    const int percent = static_cast<int>(done * 100 / total_);
    if (percent == drawn_) return;
    drawn_ = percent;
    const int filled = percent * kBarWidth / 100;
    out_ << '\r' << label_ << " [" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(kBarWidth - filled), '.') << "] " << percent << '%' << std::flush;
}

void ProgressBar::finish() {
    if (!shown_ || drawn_ < 0) return;
    // The 8 covers " [", "] ", three digits and the per cent sign, the longest line step can draw.
    out_ << '\r' << std::string(label_.size() + kBarWidth + 8, ' ') << '\r' << std::flush;
    drawn_ = -1;
    shown_ = false;
}

}  // namespace kestrum::app::cli
