#pragma once

// Fakes shared by the graph tests: a worker hold and a document listener that record every call,
// and a small run state to make documents against.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphs/document_list.h"
#include "graphs/worker_hold.h"

// Records holds and releases; a nested hold or a release without a hold fails the test.
class RecordingHold : public WorkerHold {
  public:
    std::vector<std::string>& events;
    int depth = 0;
    explicit RecordingHold(std::vector<std::string>& log) : events(log) {}
    void hold() override {
        EXPECT_EQ(depth, 0) << "the worker is already held";
        ++depth;
        events.push_back("hold");
    }
    void release() override {
        EXPECT_EQ(depth, 1) << "release without hold";
        --depth;
        events.push_back("release");
    }
};

// Records the listener calls in the same log, noting whether the worker was held at the time.
class RecordingListener : public DocumentListener {
  public:
    std::vector<std::string>& events;
    const RecordingHold& worker;
    RecordingListener(std::vector<std::string>& log, const RecordingHold& hold)
        : events(log), worker(hold) {}
    void documentCreated(CZelDoc& doc) override { note("created " + doc.m_szTitle); }
    std::function<void(CZelDoc&)> onClosing;  // optional check of a document being closed
    void documentClosing(CZelDoc& doc) override {
        note("closing " + doc.m_szTitle);
        if (onClosing) {
            onClosing(doc);
        }
    }
    void documentClosed() override { note("closed"); }

  private:
    void note(const std::string& what) {
        events.push_back(what + (worker.depth > 0 ? " (held)" : ""));
    }
};

// A grid of `points` points of dz (m), time step dt (s), with a potential of i × 1e-21 J at
// point i so that each point's value can be told apart.
struct TestRun {
    std::vector<double> potential;
    GraphRunInfo info;
    TestRun(const TestRun&) = delete;
    TestRun& operator=(const TestRun&) = delete;
    TestRun(int points, double dz, double dt) {
        potential.resize(static_cast<std::size_t>(points) + 1);
        for (int i = 0; i <= points; ++i) {
            potential[static_cast<std::size_t>(i)] = i * 1e-21;
        }
        info.gridPoints = points;
        info.dz = dz;
        info.dt = dt;
        info.effPotential = potential;
    }
};
