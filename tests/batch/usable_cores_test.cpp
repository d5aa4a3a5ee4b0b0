// The default worker count follows the CPU affinity set, as taskset or a scheduler leaves it.

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

#include "batch/usable_cores.h"

TEST(UsableCores, FollowsTheAffinitySet) {
    // On a thread of its own, so that narrowing its set leaves the other tests alone.
    int narrowed = 0;
    int whole = 0;
    bool pinned = false;
    std::thread([&] {
        whole = UsableCores();
        cpu_set_t mine;
        CPU_ZERO(&mine);
        ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
        int first = 0;
        while (!CPU_ISSET(first, &mine)) {
            ++first;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        pinned = sched_setaffinity(0, sizeof one, &one) == 0;
        narrowed = UsableCores();
    }).join();
    ASSERT_TRUE(pinned);
    EXPECT_EQ(narrowed, 1);
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    EXPECT_EQ(whole, CPU_COUNT(&set));
    EXPECT_GE(whole, 1);
}
