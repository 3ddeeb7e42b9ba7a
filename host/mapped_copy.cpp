#include "host/mapped_copy.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <cstring>

namespace kestrum::host {

namespace {

// Shared with the signal handler: where a guarded copy resumes, the handler
// that was installed before, and how many mappings hold the guard.
thread_local sigjmp_buf* volatile gResume = nullptr;
struct sigaction gPrevious {};
int gHolders = 0;

void OnBusError(int sig, siginfo_t* info, void* context) {
    if (gResume != nullptr) siglongjmp(*gResume, 1);
    // Not a guarded copy: as the handler before would have.
    if ((gPrevious.sa_flags & SA_SIGINFO) != 0) {
        if (gPrevious.sa_sigaction != nullptr) gPrevious.sa_sigaction(sig, info, context);
        return;
    }
    if (gPrevious.sa_handler == SIG_IGN) return;
    if (gPrevious.sa_handler == SIG_DFL) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    gPrevious.sa_handler(sig);
}

}  // namespace

void HoldMappedCopyGuard() {
    if (gHolders++ > 0) return;
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    // Not blocked while handled, so a jump out of the handler leaves the
    // signal mask as it was without saving it at every copy.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &gPrevious);
}

void ReleaseMappedCopyGuard() {
    if (gHolders == 0 || --gHolders > 0) return;
    sigaction(SIGBUS, &gPrevious, nullptr);
}

namespace {

// Runs `access` on the mapping; false when it raised SIGBUS (the file no
// longer reaches the page). The fences keep the compiler from moving the
// accesses out from between the two settings the handler reads.
template <typename Access>
bool Guarded(const Access& access) {
    sigjmp_buf resume;
    if (sigsetjmp(resume, 0) != 0) {
        gResume = nullptr;
        return false;
    }
    gResume = &resume;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    access();
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gResume = nullptr;
    return true;
}

}  // namespace

bool CopyToMapping(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
    return Guarded([&] { std::memcpy(to, from, size); });
}

bool CopyFromMapping(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
    return Guarded([&] { std::memcpy(to, from, size); });
}

bool ExchangeInMapping(std::uint8_t* at, std::uint8_t& expected, std::uint8_t desired, bool& stored) {
    // Written only once the exchange is done: a jump out of it leaves both
    // as they were.
    std::uint8_t seen = expected;
    bool swapped = false;
    const bool reached = Guarded([&] { swapped = std::atomic_ref<std::uint8_t>(*at).compare_exchange_strong(seen, desired); });
    if (!reached) return false;
    stored = swapped;
    expected = seen;
    return true;
}

}  // namespace kestrum::host
