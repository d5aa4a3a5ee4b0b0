/*
 * Deals the positions of the selected cases out to concurrent workers, so that a position is
 * handed out at most once whichever take method asks for it. The constructor gathers positions
 * with equal volt, ep, pulse centre, potential index and strength index into groups. The take
 * methods lock one mutex, skip what available rejects and record their result through markTaken,
 * which lets in-order, single and group takes be mixed freely. Cursors only move inward past
 * unavailable positions, so holes left by another method are skipped when a cursor reaches them.
 */
#include "engine/run/case_scheduler.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

CaseScheduler::CaseScheduler(const std::vector<CaseValues>& cases,
                             const std::vector<std::size_t>& selected, std::size_t workers)
    : total_(selected.size()), workers_(std::max<std::size_t>(workers, 1)) {
    std::map<std::tuple<double, double, double, int, int>, std::size_t> index;
    groupOf_.resize(selected.size());
    for (std::size_t i = 0; i < selected.size(); ++i) {
        const CaseValues& v = cases[selected[i]];
        const auto key =
            std::make_tuple(v.volt, v.ep, v.pulseCenter, v.potentialIndex, v.strengthIndex);
        // A new key gets the next group number, while a repeated one keeps its old number because
        // try_emplace leaves the entry alone. Keys A, B, A give group 0 the positions 0 and 2, and
        // group 1 the position 1.
        const auto [place, added] = index.try_emplace(key, groups_.size());
        if (added) {
            groups_.emplace_back();
        }
        groupOf_[i] = place->second;
        groups_[place->second].push_back(i);
    }
    lowFree_.assign(groups_.size(), 0);
    highFree_.resize(groups_.size());
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        highFree_[g] = groups_[g].size();
    }
    taken_.assign(selected.size(), 0);
    remaining_ = selected.size();
    highest_ = selected.size();
}

void CaseScheduler::shareAmong(std::size_t workers) {
    std::lock_guard lock(mutex_);
    // At least 1, because takeGroup divides by it.
    workers_ = std::max<std::size_t>(workers, 1);
}

void CaseScheduler::keepLastForInOrder() {
    std::lock_guard lock(mutex_);
    if (total_ > 0 && taken_[total_ - 1] == 0) {
        kept_ = total_ - 1;
    }
}

bool CaseScheduler::available(std::size_t position) const {
    return taken_[position] == 0 && position != kept_;
}

void CaseScheduler::markTaken(std::size_t position) {
    // The caller holds the mutex and passes a position still free; marking one twice would lower
    // remaining_ twice.
    taken_[position] = 1;
    --remaining_;
    if (position == kept_) {
        kept_.reset();
    }
}

std::optional<std::size_t> CaseScheduler::takeInOrder() {
    std::lock_guard lock(mutex_);
    while (lowest_ < total_ && !available(lowest_)) {
        ++lowest_;
    }
    std::optional<std::size_t> taken;
    if (lowest_ < total_) {
        // The scan steps over the kept case, so lowest_ can reach total_ while that case is still
        // free; the branch below then hands it out.
        taken = lowest_;
    } else if (kept_) {
        taken = *kept_;
    }
    if (taken) {
        markTaken(*taken);
    }
    return taken;
}

std::optional<std::size_t> CaseScheduler::takeOne(SweepEnd end) {
    std::lock_guard lock(mutex_);
    if (end == SweepEnd::front) {
        while (lowest_ < total_ && !available(lowest_)) {
            ++lowest_;
        }
        if (lowest_ == total_) {
            return std::nullopt;
        }
        markTaken(lowest_);
        return lowest_;
    }
    while (highest_ > 0 && !available(highest_ - 1)) {
        --highest_;
    }
    if (highest_ == 0) {
        return std::nullopt;
    }
    markTaken(highest_ - 1);
    return highest_ - 1;
}

std::vector<std::size_t> CaseScheduler::takeGroup(std::size_t& group, std::size_t most,
                                                  SweepEnd end) {
    std::lock_guard lock(mutex_);
    // With 10 cases and 4 workers, each of the first four calls may take up to 3, although
    // remaining_ is already falling. Calls are counted, not workers, so a call that comes back
    // empty counts too.
    const std::size_t shareOf = takes_ < workers_ ? total_ : remaining_;
    ++takes_;
    // Narrows a group's free members to the ones nobody has taken, from both ends.
    const auto narrow = [this](std::size_t g) {
        const std::vector<std::size_t>& members = groups_[g];
        while (lowFree_[g] < highFree_[g] && !available(members[lowFree_[g]])) {
            ++lowFree_[g];
        }
        while (highFree_[g] > lowFree_[g] && !available(members[highFree_[g] - 1])) {
            --highFree_[g];
        }
        return lowFree_[g] < highFree_[g];
    };
    if (group == kAnyGroup) {
        if (end == SweepEnd::front) {
            for (std::size_t g = 0; g < groups_.size(); ++g) {
                if (narrow(g)) {
                    group = g;
                    break;
                }
            }
        } else {
            while (highest_ > 0 && !available(highest_ - 1)) {
                --highest_;
            }
            if (highest_ > 0) {
                // The highest available position decides, which need not lie in the group with the
                // highest number.
                group = groupOf_[highest_ - 1];
            }
        }
        if (group == kAnyGroup) {
            return {};
        }
    }
    const std::size_t share = (shareOf + workers_ - 1) / workers_;
    const std::size_t limit = std::min(most, std::max<std::size_t>(share, 1));
    std::vector<std::size_t> cases;
    // markTaken leaves the group's cursors alone, so narrow must run before each pick. From the
    // back, positions come out falling. A named group that runs dry ends the take; no other group
    // is tried.
    while (cases.size() < limit && narrow(group)) {
        const std::size_t position = end == SweepEnd::front ? groups_[group][lowFree_[group]]
                                                            : groups_[group][highFree_[group] - 1];
        markTaken(position);
        cases.push_back(position);
    }
    return cases;
}

std::size_t CaseScheduler::casesLeft() {
    std::lock_guard lock(mutex_);
    return remaining_;
}

void CaseScheduler::caseFinished() {
    std::lock_guard lock(mutex_);
    ++finished_;
    if (timeLeft_ != nullptr) {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
                .count();
        // With 3 of 12 cases finished after 6000 ms, 6000 * 9 / 3 = 18000 ms are left. The min
        // keeps the unsigned subtraction from wrapping if more finishes than cases are counted.
        const double left = ms * static_cast<double>(total_ - std::min(finished_, total_)) /
                            static_cast<double>(finished_);
        timeLeft_->store(std::llround(left));
    }
}
