// The game's clock. On a terminal a step falls due every 50 ms, whatever the
// machine's speed, and takes every key typed meanwhile; headless, each step
// reads one key of the script, so a script plays the same game every time.
#pragma once

#include <chrono>
#include <vector>

#include "host/backend.h"
#include "lib/context.h"

namespace kestrum::orlik {

class StepPacer {
public:
    virtual ~StepPacer() = default;
    // Shows the step just drawn and waits for the next one; gives the keys
    // it brings. Ends the run (host::ProgramEnd) on a termination signal,
    // or when a headless script has run out.
    virtual std::vector<host::Key> nextStep(Kestrum& k) = 0;
};

// One key from the console per step, waited for.
class KeyPerStep : public StepPacer {
public:
    std::vector<host::Key> nextStep(Kestrum& k) override;
};

// Steps of a fixed length on the steady clock; the keys typed meanwhile are
// taken from the back end without waiting.
class ClockedSteps : public StepPacer {
public:
    explicit ClockedSteps(std::chrono::milliseconds step = std::chrono::milliseconds(50));
    std::vector<host::Key> nextStep(Kestrum& k) override;

private:
    std::chrono::milliseconds step_;
    std::chrono::steady_clock::time_point due_{};
    bool started_ = false;
};

}  // namespace kestrum::orlik
