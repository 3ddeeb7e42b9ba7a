#include "checks/pass_status.h"

#include <algorithm>

#include "checks/progress.h"

namespace kestrum::checks {

void DrawStatusLine(Kestrum& k, std::string_view label, std::string_view name) {
    k.con.MOVETO(1, 0);
    k.con.SETCOLOR(15, 0);
    k.con.PUTSTR(label);
    k.con.SETCOLOR(14, 0);
    k.con.PUTLINE(name);
}

PassStatus::PassStatus(Kestrum& k, long last, std::function<void(std::string_view)> drawStatus)
    : k_(k), last_(last), drawStatus_(std::move(drawStatus)) {}

void PassStatus::Start(long user) {
    if (user < nextBlockAt_) return;
    // The block of this step is drawn over the screen the previous user left.
    Flush();
    ShowProgress(k_, user, last_);
    // The column only grows with the step: the next change is searched for.
    const int column = ProgressColumn(user, last_);
    long low = user + 1;
    long high = last_ + 1;
    while (low < high) {
        const long middle = low + (high - low) / 2;
        if (ProgressColumn(middle, last_) == column) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    nextBlockAt_ = low;
}

bool PassStatus::PutOff(std::string_view shownName) {
    if (!started_) {
        started_ = true;
        return false;
    }
    const std::size_t reach = std::min(shownName.size(), text::kMaxLength);
    // An earlier name that reaches no further is drawn over whole.
    while (!putOff_.empty() && putOff_.back().reach <= reach) putOff_.pop_back();
    PutOffUser& p = putOff_.emplace_back();
    std::copy_n(shownName.begin(), reach, p.name.begin());
    p.reach = reach;
    return true;
}

void PassStatus::Flush() {
    for (const PutOffUser& p : putOff_) drawStatus_(p.view());
    putOff_.clear();
}

}  // namespace kestrum::checks
