#pragma once

// Holds the calculation workers at a safe point between time steps. The user-interface thread
// asks for a hold (a pause, or the creation, loading or closing of a graph document) and waits
// until every worker has parked at its next checkpoint — or is not running at all; a worker
// parks outside the graph feed and holds no lock the user interface needs while parked. Most
// calculations have one worker; the desktop's all-core sweep adds the batch runner's.

#include <condition_variable>
#include <mutex>

class WorkerGate {
  public:
    // Worker side: mark a worker's life (workerStarted() may be called for it before its thread
    // starts, so that a hold waits for it), and park while any hold is requested.
    void workerStarted();
    void workerEnded();
    void checkpoint();

    // User-interface side. hold() returns once every running worker is parked; holds nest, and
    // the workers go on after the last release().
    void hold();
    void release();

    // True while every running worker (at least one) is parked at a checkpoint.
    bool parked();
    // True from the first workerStarted() to the last workerEnded(); what the workers wrote
    // before they ended is visible to the caller that sees false.
    bool running();
    // How many workers run, parked ones included.
    int workersRunning();

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int holds_ = 0;
    int running_ = 0;
    int parked_ = 0;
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
