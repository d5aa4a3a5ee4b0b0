/*
 * Reads and sets the calling thread's own affinity; AffinityProcessors has to run before
 * HoldOnProcessor narrows the set, or ReleaseToProcessors has no full list to restore.
 */
#include "batch/worker_placement.h"

#include <pthread.h>
#include <sched.h>

std::vector<int> AffinityProcessors() {
    std::vector<int> processors;
    cpu_set_t set;
    CPU_ZERO(&set);
    // If the query fails the list stays empty, which ReleaseToProcessors takes as nothing to do.
    if (pthread_getaffinity_np(pthread_self(), sizeof set, &set) == 0) {
        for (int c = 0; c < CPU_SETSIZE; ++c) {
            if (CPU_ISSET(c, &set)) {
                processors.push_back(c);
            }
        }
    }
    return processors;
}

bool HoldOnProcessor(int processor) {
    if (processor < 0 || processor >= CPU_SETSIZE) {
        return false;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(processor, &one);
    return pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
}

void ReleaseToProcessors(const std::vector<int>& processors) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int c : processors) {
        if (c >= 0 && c < CPU_SETSIZE) {
            CPU_SET(c, &set);
        }
    }
    // Linux refuses an empty set, so the thread then keeps its present affinity.
    if (CPU_COUNT(&set) > 0) {
        pthread_setaffinity_np(pthread_self(), sizeof set, &set);
    }
}
