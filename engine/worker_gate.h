#pragma once

// Holds the calculation worker at a safe point between time steps. The user-interface thread
// asks for a hold (a pause, or the creation, loading or closing of a graph document) and waits
// until the worker has parked at its next checkpoint — or is not running at all; the worker
// parks outside the graph feed and holds no lock the user interface needs while parked.

#include <condition_variable>
#include <mutex>

class WorkerGate {
  public:
    // Worker side: mark the worker's life, and park while any hold is requested.
    void workerStarted();
    void workerEnded();
    void checkpoint();

    // User-interface side. hold() returns once the worker is parked or not running; holds nest,
    // and the worker goes on after the last release().
    void hold();
    void release();

    // True while the worker is parked at a checkpoint.
    bool parked();
    // True from workerStarted() to workerEnded(); what the worker wrote before it ended is
    // visible to the caller that sees false.
    bool running();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int holds_ = 0;
    bool running_ = false;
    bool parked_ = false;
};

// Holds the worker for the lifetime of the object.
class WorkerHoldGuard {
  public:
    explicit WorkerHoldGuard(WorkerGate& gate) : gate_(gate) { gate_.hold(); }
    ~WorkerHoldGuard() { gate_.release(); }
    WorkerHoldGuard(const WorkerHoldGuard&) = delete;
    WorkerHoldGuard& operator=(const WorkerHoldGuard&) = delete;

  private:
    WorkerGate& gate_;
};
