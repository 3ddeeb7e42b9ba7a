// The terminal given back in layers: each change made to it pushes its undo,
// and leaving runs the undos newest first, so a change half made at a failure
// is undone as far as it went.
#pragma once

#include <functional>
#include <vector>

namespace kestrum::host {

class RestoreStack {
public:
    RestoreStack() = default;
    RestoreStack(const RestoreStack&) = delete;
    RestoreStack& operator=(const RestoreStack&) = delete;
    ~RestoreStack() { unwind(); }

    void push(std::function<void()> undo) { undos_.push_back(std::move(undo)); }

    // Runs every undo, newest first, and forgets them.
    void unwind() {
        while (!undos_.empty()) {
            auto undo = std::move(undos_.back());
            undos_.pop_back();
            undo();
        }
    }

    bool empty() const { return undos_.empty(); }

private:
    std::vector<std::function<void()>> undos_;
};

}  // namespace kestrum::host
