#include "orlik/step_pacer.h"

#include <algorithm>
#include <thread>

#include "console/ui/widgets.h"
#include "host/program_end.h"

namespace kestrum::orlik {

namespace {

// A sleep is cut in slices this long, so a termination signal ends the game
// at once rather than after the step.
constexpr std::chrono::milliseconds kSlice{5};

}  // namespace

std::vector<host::Key> KeyPerStep::nextStep(Kestrum& k) { return {console::WaitKey(k, false)}; }

ClockedSteps::ClockedSteps(std::chrono::milliseconds step) : step_(step) {}

std::vector<host::Key> ClockedSteps::nextStep(Kestrum& k) {
    using Clock = std::chrono::steady_clock;
    k.con.presentNow();
    const Clock::time_point now = Clock::now();
    // The next step is due one step after the last one was; a step that ran
    // late starts the count afresh rather than hurrying to catch up.
    due_ = started_ && due_ + step_ > now ? due_ + step_ : now + step_;
    started_ = true;
    for (;;) {
        if (k.backend.terminationRequested()) throw host::ProgramEnd{"signal"};
        const Clock::time_point at = Clock::now();
        if (at >= due_) break;
        std::this_thread::sleep_for(std::min<Clock::duration>(due_ - at, kSlice));
    }
    std::vector<host::Key> keys;
    while (const auto key = k.backend.pollKey()) keys.push_back(*key);
    return keys;
}

}  // namespace kestrum::orlik
