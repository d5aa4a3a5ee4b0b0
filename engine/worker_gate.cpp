/*
 * Counts running workers, parked workers and requested holds under one mutex; one condition
 * variable carries both waits, the workers' for no hold and the holder's for all parked.
 */
#include "engine/worker_gate.h"

void WorkerGate::workerStarted() {
    std::lock_guard lock(mutex_);
    ++running_;
}

void WorkerGate::workerEnded() {
    {
        std::lock_guard lock(mutex_);
        if (running_ > 0) {
            --running_;
        }
    }
    changed_.notify_all();
}

void WorkerGate::checkpoint() {
    std::unique_lock lock(mutex_);
    if (holds_ == 0) {
        return;
    }
    // Counted and announced before waiting, so that hold() sees this worker; the wait gives up the
    // mutex, which hold() needs to wake.
    ++parked_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return holds_ == 0; });
    --parked_;
}

void WorkerGate::hold() {
    std::unique_lock lock(mutex_);
    ++holds_;
    changed_.wait(lock, [this] { return parked_ >= running_; });
}

void WorkerGate::release() {
    {
        std::lock_guard lock(mutex_);
        if (holds_ > 0) {
            --holds_;
        }
    }
    changed_.notify_all();
}

bool WorkerGate::parked() {
    std::lock_guard lock(mutex_);
    return running_ > 0 && parked_ >= running_;
}

bool WorkerGate::running() {
    std::lock_guard lock(mutex_);
    return running_ > 0;
}

int WorkerGate::workersRunning() {
    std::lock_guard lock(mutex_);
    return running_;
}
