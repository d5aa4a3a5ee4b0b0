#pragma once

// The Crank–Nicolson step: the real tridiagonal matrix A of the three channels (position-dependent
// mass, hard walls), the right-hand side (iλ − A + P(τ)) ψ and the exact solve of
// (A + iλ − P(τ + dt)) ψ′ = r, followed by the normalisation of ψ′.

#include <complex>
#include <vector>

#include "model/project.h"

struct RunState;

// Computes the watch points, s, λ, the links and, from `potential` (J, [N+1]), the diagonal and
// the elimination factors. Requires AllocateSolverStorage for the current grid.
void SetUpCrankNicolson(const Project& project, RunState& run,
                        const std::vector<double>& potential);

// Recomputes the diagonal and the elimination factors from `potential` (J, [N+1]).
void ComputeDiagonalAndFactors(RunState& run, const std::vector<double>& potential);

// Recomputes the elimination factors from the diagonal already in RunState.solver
// (d_i = −s V_i − b_{i−1} − b_i, as ComputeDiagonalAndFactors makes it).
void ComputeFactorsOfDiagonal(RunState& run);

// β_i = 1 + (iλ − d_i) / D_i at every lead point, from the diagonal and the stored 1/D_i.
void FillLeadRhsFactor(RunState& run);

// Advances `psi` ([3N+1]) by one step with the couplings of run.solver.couplings and normalises
// it. With `channelZeroOnly`, channels 1 and 2 are known to be 0 and uncoupled and stay 0 without
// being touched. Allocation-free.
void CrankNicolsonStep(RunState& run, std::vector<std::complex<double>>& psi, bool channelZeroOnly);
