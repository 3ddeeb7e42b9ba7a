// The headless back end, for tests and automation: keys come from a script,
// the last screen is dumped at the end, events go to a trace. Pauses and
// tones take no time.
#pragma once

#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/backend.h"

namespace kestrum::host {

struct HeadlessOptions {
    std::vector<Key> keys;
    std::string tracePath;            // empty: no trace
    std::optional<Date> today;        // fixed date; else the clock
    bool monochrome = false;          // what VIDEOKIND reports: 0 when set
};

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(HeadlessOptions options);
    ~HeadlessBackend() override;

    void present(const ScreenView&, bool) override {}
    std::optional<Key> pollKey() override;
    void idle() override;
    void discardTypeahead() override {}
    void tone(int cycles, int delay) override;
    void bell() override;
    void pause(long) override {}
    void suspend() override {}
    void resume() override {}
    Date today() override;
    std::optional<Date> fixedToday() const override { return today_; }
    int videoKind() const override { return monochrome_ ? 0 : 1; }
    void trace(std::string_view line) override;
    bool childrenUseTerminal() const override { return false; }
    bool terminationRequested() const override;

    // For tests: the trace lines written so far.
    const std::vector<std::string>& traceLines() const { return lines_; }
    // For tests of signal handling: pretend a termination signal arrived.
    void requestTermination() { terminate_ = true; }
    std::size_t keysLeft() const { return keys_.size(); }

private:
    std::deque<Key> keys_;
    std::FILE* trace_ = nullptr;
    std::vector<std::string> lines_;
    std::optional<Date> today_;
    bool terminate_ = false;
    bool monochrome_ = false;
};

}  // namespace kestrum::host
