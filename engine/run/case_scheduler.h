#pragma once

// Hands out the cases of one calculation to the workers that run them, each case once: in the
// loops' order to the worker that shows its cases (the desktop's), one at a time or a lockstep
// group at a time to the batch runner's workers, from the front of the sweep or from its end.
// The desktop's all-core sweep shares one scheduler between its own worker, which takes from the
// front, and the batch runner's, which take from the end, until they meet.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/case_table.h"

// Which end of the sweep a worker takes its cases from.
enum class SweepEnd { front, back };

class CaseScheduler {
  public:
    static constexpr std::size_t kAnyGroup = static_cast<std::size_t>(-1);

    // The cases at positions `selected` of `cases` (in the loops' order), shared by `workers`
    // workers of the batch runner. Positions handed out are places in `selected`.
    CaseScheduler(const std::vector<CaseValues>& cases, const std::vector<std::size_t>& selected,
                  std::size_t workers);
    CaseScheduler(const CaseScheduler&) = delete;
    CaseScheduler& operator=(const CaseScheduler&) = delete;

    // The number of workers that share the group takes, when others than at construction join.
    void shareAmong(std::size_t workers);

    // Keeps the last case for takeInOrder: the worker that shows the cases ends with it, as a
    // sweep on one worker does, whoever ran the others.
    void keepLastForInOrder();

    // The lowest case nobody has taken; the kept last case only once no other is left. Empty
    // when every case is taken.
    std::optional<std::size_t> takeInOrder();
    // One case from `end`: the lowest or the highest nobody has taken (never the kept last one).
    std::optional<std::size_t> takeOne(SweepEnd end);
    // Up to `most` cases of lockstep group `group` (cases that differ only in the electron
    // energy), or, with kAnyGroup, of the first group from `end` with cases left (`group` then
    // names it), taken from that end of the group; never more than an even share among the
    // workers, so that every worker gets cases: of all cases for each worker's first take (the
    // workers start together, and those that start first must not take less than the later
    // ones), of what is left after. Empty when none is left.
    std::vector<std::size_t> takeGroup(std::size_t& group, std::size_t most, SweepEnd end);

    // Cases nobody has taken yet.
    std::size_t casesLeft();

    // Counts a case as finished and, once `sweepMsLeft` is given, writes there the wall time the
    // unfinished cases still need at the pace of the finished ones (ms).
    void caseFinished();
    void reportTimeLeftTo(std::atomic<long long>* sweepMsLeft) { timeLeft_ = sweepMsLeft; }

  private:
    bool available(std::size_t position) const;
    void markTaken(std::size_t position);

    std::mutex mutex_;
    std::vector<std::vector<std::size_t>> groups_;  // positions of each group, rising
    std::vector<std::size_t> groupOf_;              // group of each position
    std::vector<std::size_t> lowFree_;              // per group: members [lowFree_, highFree_)
    std::vector<std::size_t> highFree_;             // are not taken
    std::vector<unsigned char> taken_;
    std::size_t lowest_ = 0;   // no position below is free
    std::size_t highest_ = 0;  // no position at or above is free (one past the last free)
    std::optional<std::size_t> kept_;
    std::size_t remaining_ = 0;
    std::size_t takes_ = 0;  // group takes so far, of any worker
    const std::size_t total_;
    std::size_t workers_;
    std::atomic<long long>* timeLeft_ = nullptr;
    std::size_t finished_ = 0;
    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};
