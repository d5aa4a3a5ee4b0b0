#pragma once

// Progress of a batch run on stderr: a bar redrawn in place when stderr is a terminal, one plain
// line per finished case otherwise, nothing when quiet. Safe to call from every worker.

#include <atomic>
#include <chrono>
#include <mutex>
#include <ostream>
#include <string>

enum class ProgressMode { Quiet, Bar, Lines };

// Bar when stderr is a terminal, else Lines; Quiet when asked.
ProgressMode ProgressModeFor(bool quiet);

class Progress {
  public:
    Progress(std::ostream& out, ProgressMode mode, std::size_t cases);

    // After a step of a running case: the step counter and the case's wall time per step so
    // far (ms). Draws at most ten times a second.
    void step(int step, double msPerStep);
    // A case has ended after `steps` steps and `ms` milliseconds of wall time.
    void caseDone(int caseNumber, int steps, double ms);
    // Ends the bar's line.
    void finish();

  private:
    using Clock = std::chrono::steady_clock;
    std::string timeLeftText() const;  // the caller holds the mutex
    void drawBar(int step, double msPerStep);

    std::ostream& out_;
    const ProgressMode mode_;
    const std::size_t cases_;
    const Clock::time_point start_ = Clock::now();
    std::mutex mutex_;
    std::size_t done_ = 0;
    std::atomic<long long> nextDrawNs_{0};
    bool drawn_ = false;
};

// "[#####.....]": `width` places, filled in proportion to done / total.
std::string ProgressBarText(std::size_t done, std::size_t total, int width);
// "42 s", "3 min 5 s", "2 h 10 min": a duration for a person.
std::string DurationText(double seconds);
