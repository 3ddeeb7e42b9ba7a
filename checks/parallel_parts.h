// Work shared out over threads: parts 0..parts-1 of one job, each run once.
// When no further thread can be started the parts left run on the calling
// thread, so the job is always done whole.
#pragma once

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace kestrum::checks {

// One thread per core, at least one.
inline unsigned CoreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

// Runs work(part) for every part; part 0 on the calling thread.
template <typename Work>
void RunParts(unsigned parts, const Work& work) {
    std::vector<std::thread> helpers;
    unsigned started = 1;
    for (; started < parts; ++started) {
        try {
            helpers.emplace_back([&work, started] { work(started); });
        } catch (const std::system_error&) {
            break;
        }
    }
    for (unsigned part = started; part < parts; ++part) work(part);
    if (parts > 0) work(0u);
    for (auto& h : helpers) h.join();
}

}  // namespace kestrum::checks
