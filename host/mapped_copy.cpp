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

bool CopyToMapping(std::uint8_t* to, const std::uint8_t* from, std::size_t size) {
    sigjmp_buf resume;
    if (sigsetjmp(resume, 0) != 0) {
        gResume = nullptr;
        return false;
    }
    // The fences keep the compiler from moving the stores into the mapping
    // out from between the two settings the handler reads.
    gResume = &resume;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    std::memcpy(to, from, size);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    gResume = nullptr;
    return true;
}

}  // namespace kestrum::host
