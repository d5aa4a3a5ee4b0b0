/*
 * Records stop signals in an atomic that the program polls, or ends the process from the handler
 * once endAtOnce is set.
 */
#include "batch/stop_signals.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>

#include "model/text_file.h"

namespace {

std::atomic<int> stopSignal{0};
std::atomic<bool> endAtOnce{false};
// The handler may interrupt any code, so these atomics must not hide a lock that the interrupted
// thread could hold.
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

// Only async-signal-safe calls: unlink and _exit.
[[noreturn]] void EndNow(int signal) {
    RemovePendingTemporaryFiles();
    ::_exit(128 + signal);
}

extern "C" void NoteStop(int signal) {
    stopSignal.store(signal);
    if (endAtOnce.load()) {
        EndNow(signal);
    }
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

void EndAtOnceOnStopSignals() {
    // The flag is set before the signal is read, while the handler stores the signal before it
    // reads the flag. Whichever comes first, one side sees the other, so no signal slips between
    // them.
    endAtOnce.store(true);
    if (const int signal = stopSignal.load(); signal != 0) {
        EndNow(signal);
    }
}

int StopSignal() {
    return stopSignal.load();
}
