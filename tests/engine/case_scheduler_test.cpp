// The case scheduler: every case handed out once, whichever workers take from which end; the
// worker that shows the cases gets them in the loops' order and ends with the last.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/run/case_scheduler.h"

namespace {

// `energies` × `biases` cases, energy outermost as the loops make them.
std::vector<CaseValues> Cases(int energies, int biases) {
    std::vector<CaseValues> cases;
    for (int e = 0; e < energies; ++e) {
        for (int b = 0; b < biases; ++b) {
            CaseValues v;
            v.energy = 1e-21 * (e + 1);
            v.volt = 0.01 * b;
            cases.push_back(v);
        }
    }
    return cases;
}

std::vector<std::size_t> All(std::size_t n) {
    std::vector<std::size_t> all(n);
    for (std::size_t k = 0; k < n; ++k) {
        all[k] = k;
    }
    return all;
}

// A script of takes: 'o' in order (the showing worker), 'f'/'b' one case from the front or the
// back, 'F'/'B' a group of up to two from the front or the back.
struct Script {
    const char* takes;
    bool keepLast;
};

TEST(CaseScheduler, EveryCaseIsHandedOutOnceWhoeverTakesIt) {
    const std::vector<CaseValues> cases = Cases(5, 3);  // groups of five, one per bias
    const std::vector<std::size_t> all = All(cases.size());
    const Script scripts[] = {
        {"ooooooooooooooo", true},  {"bbbbbbbbbbbbbbb", false}, {"obobobobobobobob", true},
        {"oBoBoBoBoBoBoBoB", true}, {"FFFFFFFFFF", false},      {"BBBBfbBoBo", true},
        {"oooBBBBBBBBoooo", true},
    };
    for (const Script& script : scripts) {
        CaseScheduler scheduler(cases, all, 2);
        if (script.keepLast) {
            scheduler.keepLastForInOrder();
        }
        std::vector<int> handedOut(cases.size(), 0);
        std::vector<std::size_t> inOrder;
        std::size_t group = CaseScheduler::kAnyGroup;
        for (const char* t = script.takes; *t != '\0'; ++t) {
            std::vector<std::size_t> taken;
            if (*t == 'o' || *t == 'f' || *t == 'b') {
                const std::optional<std::size_t> one = *t == 'o' ? scheduler.takeInOrder()
                                                       : *t == 'f'
                                                           ? scheduler.takeOne(SweepEnd::front)
                                                           : scheduler.takeOne(SweepEnd::back);
                if (one) {
                    taken.push_back(*one);
                    if (*t == 'o') {
                        inOrder.push_back(*one);
                    }
                }
            } else {
                group = CaseScheduler::kAnyGroup;
                taken = scheduler.takeGroup(group, 2, *t == 'F' ? SweepEnd::front : SweepEnd::back);
                for (const std::size_t k : taken) {
                    EXPECT_DOUBLE_EQ(cases[k].volt, cases[taken[0]].volt)
                        << script.takes << ": a group shares its bias";
                }
            }
            for (const std::size_t k : taken) {
                ASSERT_LT(k, cases.size());
                ++handedOut[k];
            }
        }
        // What is left goes in order to the showing worker.
        while (const std::optional<std::size_t> k = scheduler.takeInOrder()) {
            ++handedOut[*k];
            inOrder.push_back(*k);
        }
        EXPECT_EQ(scheduler.casesLeft(), 0u) << script.takes;
        EXPECT_TRUE(std::all_of(handedOut.begin(), handedOut.end(), [](int n) { return n == 1; }))
            << script.takes;
        EXPECT_TRUE(std::is_sorted(inOrder.begin(), inOrder.end())) << script.takes;
        if (script.keepLast) {
            ASSERT_FALSE(inOrder.empty());
            EXPECT_EQ(inOrder.back(), cases.size() - 1) << script.takes << ": the last is kept";
        }
    }
}

TEST(CaseScheduler, TheBackTakesFromTheEndOfTheSweepAndTheGroupOfItsLastCase) {
    const std::vector<CaseValues> cases = Cases(4, 2);  // positions 2e + b
    const std::vector<std::size_t> all = All(cases.size());
    CaseScheduler scheduler(cases, all, 1);
    scheduler.keepLastForInOrder();
    EXPECT_EQ(scheduler.takeOne(SweepEnd::back), 6u) << "7 is kept";
    std::size_t group = CaseScheduler::kAnyGroup;
    // The highest free case is 5 (bias 1): its group's free members from the top, 3 and 1.
    EXPECT_EQ(scheduler.takeGroup(group, 4, SweepEnd::back), (std::vector<std::size_t>{5, 3, 1}));
    EXPECT_EQ(scheduler.takeInOrder(), 0u);
    EXPECT_EQ(scheduler.takeOne(SweepEnd::back), 4u);
    EXPECT_EQ(scheduler.takeInOrder(), 2u);
    EXPECT_EQ(scheduler.takeInOrder(), 7u);
    EXPECT_EQ(scheduler.takeInOrder(), std::nullopt);
    EXPECT_EQ(scheduler.takeOne(SweepEnd::back), std::nullopt);
}

TEST(CaseScheduler, TheTimeLeftCountsTheUnfinishedCasesAtThePaceOfTheFinished) {
    const std::vector<CaseValues> cases = Cases(4, 1);
    const std::vector<std::size_t> all = All(cases.size());
    CaseScheduler scheduler(cases, all, 1);
    std::atomic<long long> msLeft{-1};
    scheduler.caseFinished();
    EXPECT_EQ(msLeft, -1) << "not asked for";
    scheduler.reportTimeLeftTo(&msLeft);
    for (int k = 0; k < 3; ++k) {
        scheduler.caseFinished();
        EXPECT_GE(msLeft, 0);
    }
    EXPECT_EQ(msLeft, 0) << "every case finished";
}

}  // namespace
