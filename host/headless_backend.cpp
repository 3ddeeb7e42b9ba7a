/*
 * Plays a run from a key script. pollKey hands the keys out in order, and idle ends the run by
 * throwing ProgramEnd once none are left. Tones and bells become lines in trace, which keeps them
 * in memory and also writes them to the trace file when one is open.
 */
#include "host/headless_backend.h"

#include <csignal>

#include "host/clock.h"
#include "host/program_end.h"
#include "host/signals.h"

namespace kestrum::host {

HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : keys_(options.keys.begin(), options.keys.end()), today_(options.today), monochrome_(options.monochrome) {
    if (!options.tracePath.empty()) {
        trace_ = std::fopen(options.tracePath.c_str(), "w");
    }
}

HeadlessBackend::~HeadlessBackend() {
    if (trace_ != nullptr) std::fclose(trace_);
}

std::optional<Key> HeadlessBackend::pollKey() {
    if (keys_.empty()) return std::nullopt;
    Key k = keys_.front();
    keys_.pop_front();
    return k;
}

void HeadlessBackend::idle() {
    // A script that has run out ends the run at once rather than spinning.
    if (keys_.empty()) throw ProgramEnd{"keys-exhausted"};
}

void HeadlessBackend::tone(int cycles, int delay) {
    trace("TONE " + std::to_string(cycles) + " " + std::to_string(delay));
}

void HeadlessBackend::bell() { trace("BELL"); }

Date HeadlessBackend::today() {
    // Without a fixed day the clock is read at each call, so the date can change during a run.
    return today_ ? *today_ : ClockToday();
}

void HeadlessBackend::trace(std::string_view line) {
    lines_.emplace_back(line);
    if (trace_ != nullptr) {
        std::fwrite(line.data(), 1, line.size(), trace_);
        std::fputc('\n', trace_);
        // Flushed line by line, so the lines so far are in the file even if the destructor never
        // runs.
        std::fflush(trace_);
    }
}

bool HeadlessBackend::terminationRequested() const {
    return terminate_ || TerminationSignalled();
}

}  // namespace kestrum::host
