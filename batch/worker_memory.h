#pragma once

// Allocator settings for a run whose workers are threads of one process. Each worker builds its
// sessions in an allocator arena of its own. An arena that grows a few pages at a time changes
// the process's address space at every growth, and while it does so the page faults of every
// other worker wait (with 15 workers, two thirds of their sleeps were spent there). A generous
// pad grows each arena once; each worker returns its freed memory itself when it ends, in
// parallel with the others, rather than leaving it all to the process's exit.

// Grows allocator arenas in large steps from now on (the whole process).
void PadAllocatorForWorkers();

// Returns the memory the calling worker has freed to the system.
void ReturnWorkerMemory();
