#include "batch/stop_signals.h"

#include <signal.h>

#include <atomic>

namespace {

std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteStop(int signal) {
    stopSignal.store(signal, std::memory_order_relaxed);
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action = {};
    action.sa_handler = NoteStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // a second signal takes the default action
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int StopSignal() {
    return stopSignal.load(std::memory_order_relaxed);
}
