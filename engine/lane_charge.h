#pragma once

// The charge of several cases' wavefunctions over one range of points at once: each case gets
// exactly ChargeInRange's sum, in its order, with the cases side by side in vector registers so
// that one chain of additions carries four of them.

#include <span>

struct RunState;

// charges[k] = ChargeInRange(*runs[k], first, last) for runs whose RunState.stepCharges are
// empty; with sideChannelsZero, every run's channels 1 and 2 are 0. `charges` holds as many
// values as `runs`.
void ChargesInRange(std::span<const RunState* const> runs, int first, int last,
                    bool sideChannelsZero, std::span<double> charges);
