// A face at the write gate for tests: answers as told and keeps what it
// was asked and told, in order.
#pragma once

#include <string>
#include <vector>

#include "massedit/write_gate.h"

namespace kestrum::massedit::rig {

class RecordingGateFace final : public GateFace {
public:
    // One answer for both questions about callers, in writeWhileOnLine and writeCallersToo.
    bool writeOnLine = false;
    bool yes = true;
    std::vector<std::string> calls;
    std::vector<GateRefusal> refusals;
    host::LockWait wait;

    bool writeWhileOnLine(const userbase::CallersOnline& online) override {
        // An unreadable list has no count to record; with two callers the entry is "on line: 2".
        calls.push_back(online.readable() ? "on line: " + std::to_string(online.callers.size()) : "on line unknown");
        return writeOnLine;
    }
    bool writeCallersToo(const userbase::CallersOnline& online) override {
        calls.push_back("callers too: " + std::to_string(online.callers.size()));
        return writeOnLine;
    }
    // Asking for the wait leaves no entry in calls.
    host::LockWait lockWait() override { return wait; }
    bool confirm() override {
        calls.push_back("confirm");
        return yes;
    }
    void refused(const GateRefusal& refusal) override {
        // The entry in calls keeps the refusal's place among the other events; refusals keeps its
        // details.
        calls.push_back("refused");
        refusals.push_back(refusal);
    }
    lib::CopyWatch copyWatch() override {
        // Both callbacks write into this object, so it must outlive the watch it returns.
        return {[this] { calls.push_back("copy starting"); },
                [this](const lib::CopyOutcome& o) { calls.push_back(o.ok ? "copy made" : "copy failed"); }};
    }
};

}  // namespace kestrum::massedit::rig
