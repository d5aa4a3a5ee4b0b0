#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/worker_gate.h"

// A worker that counts its steps and passes the gate between them.
struct CountingWorker {
    WorkerGate gate;
    std::atomic<int> steps{0};
    std::atomic<bool> stop{false};
    std::thread thread;

    void start() {
        gate.workerStarted();
        thread = std::thread([this] {
            while (!stop) {
                ++steps;
                gate.checkpoint();
            }
            gate.workerEnded();
        });
    }
    void finish() {
        stop = true;
        thread.join();
    }
};

TEST(WorkerGateThreads, HoldParksTheWorkerUntilReleased) {
    CountingWorker worker;
    worker.start();
    worker.gate.hold();
    EXPECT_TRUE(worker.gate.parked());
    const int atHold = worker.steps;
    for (int k = 0; k < 1000; ++k) {
        std::this_thread::yield();
    }
    EXPECT_EQ(worker.steps, atHold);  // parked: no step while held
    worker.gate.hold();               // holds nest
    worker.gate.release();
    EXPECT_EQ(worker.steps, atHold);
    worker.gate.release();
    while (worker.steps == atHold) {
        std::this_thread::yield();
    }
    worker.finish();
}

TEST(WorkerGateThreads, HoldReturnsAtOnceWhenNoWorkerRuns) {
    WorkerGate gate;
    gate.hold();  // no worker: nothing to wait for (a wait would end in the test's time limit)
    EXPECT_FALSE(gate.parked());
    gate.release();
    CountingWorker worker;
    worker.start();
    worker.finish();
    const auto steps = worker.steps.load();
    worker.gate.hold();  // the worker has ended
    EXPECT_FALSE(worker.gate.parked());
    EXPECT_EQ(worker.steps, steps);
    worker.gate.release();
}

TEST(WorkerGateThreads, AWorkerThatEndsWithoutACheckpointReleasesTheWait) {
    WorkerGate gate;
    std::atomic<bool> holdAsked{false};
    gate.workerStarted();
    std::thread worker([&] {
        while (!holdAsked) {
            std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        gate.workerEnded();  // ends without passing another checkpoint
    });
    holdAsked = true;
    gate.hold();  // must return when the worker ends, not wait for a checkpoint forever
    EXPECT_FALSE(gate.parked());
    gate.release();
    worker.join();
}
