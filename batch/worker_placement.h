#pragma once

// Where the workers of a run start. The scheduler puts a new thread, and a thread that wakes,
// beside the thread that started or woke it; with a worker for every processor, two workers then
// often share one processor for tens of milliseconds while another stays idle (processes are
// spread out when they start their program, threads are not). So each worker is held on a
// processor of its own while it builds its sessions and takes its first cases, where it sleeps and
// wakes most, and is let go before it propagates them: the scheduler may move it from then on, as
// it must when other programs share the machine.

#include <vector>

// The processors of the calling thread's affinity set, in order.
std::vector<int> AffinityProcessors();

// Holds the calling thread on `processor`; false, with nothing changed, when it cannot.
bool HoldOnProcessor(int processor);

// Lets the calling thread run on every processor of `processors` again.
void ReleaseToProcessors(const std::vector<int>& processors);
