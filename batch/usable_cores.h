#pragma once

// The number of processors this process may run on: its CPU affinity set (what taskset, a
// cgroup cpuset or a batch scheduler's allocation leaves it), not every processor of the
// machine. At least 1.
int UsableCores();
