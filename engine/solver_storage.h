#pragma once

// Storage of the Crank–Nicolson solver and of the interactions: the coefficients of the case,
// the elimination factors, the work vector, the sixteen coupling tables, the two-electron block
// arrays and the step-duration history. Sized from the grid by AllocateSolverStorage; nothing in
// here is allocated inside a time step. Arrays are 1-based like the grid: entry 0 is unused.

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

#include "engine/block_coulomb.h"

// The couplings of one time step at every transport point j = 1..T ([T+1] each): P01, P02, P10,
// P20 at the start τ of the step (right-hand side) and, with the sign reversed, at its end τ + dt
// (added to the matrix).
struct CouplingTables {
    std::vector<double> rhs01Re, rhs01Im, rhs02Re, rhs02Im;
    std::vector<double> rhs10Re, rhs10Im, rhs20Re, rhs20Im;
    std::vector<double> mat01Re, mat01Im, mat02Re, mat02Im;
    std::vector<double> mat10Re, mat10Im, mat20Re, mat20Im;
    bool active = false;  // some entry of this step is non-zero
    bool zeroed = false;  // every entry is known to be 0 (saves refilling them each step)
};

struct SolverStorage {
    int gridPoints = 0;      // N the arrays were sized for
    int transportCount = 0;  // T the arrays were sized for
    int blockCount = 0;      // nb the two-electron arrays were sized for

    // Coefficients of the case (scaled as energies × s, dimensionless).
    double s = 0;        // me dz² / ħ², 1/J
    double lambda = 0;   // 2 me dz² / (ħ dt)
    double a0 = 0;       // lead link me / (2 mB)
    double a1 = 0;       // link between the last left-lead point and the first transport point
    double a2 = 0;       // link between the last transport point and the first right-lead point
    int watchLeft = 1;   // kL: first of the three amplitudes watched near the left wall
    int watchRight = 1;  // kR: the same near the right wall

    std::vector<double> link;      // b_i between points i and i + 1, i = 0..N
    std::vector<double> diagonal;  // d_i = −s V(i) − b_{i−1} − b_i, i = 1..N

    // Scalar elimination of one channel, the same for all three: a forward chain from point 1
    // to iE − 1 (y_i = r_i / D_i + chainFactor_i y_{i−1}, x_i = y_i + backFactor_i x_{i+1}) and a
    // backward chain from N to iE + 1 (mirrored), meeting at iE, where inversePivot holds 1/D.
    // The coupled step uses the lead parts of both chains and eliminates the transport region
    // point by point with 3 × 3 blocks.
    std::vector<std::complex<double>> inversePivot;  // [N+1]
    std::vector<std::complex<double>> chainFactor;   // [N+1]
    std::vector<std::complex<double>> backFactor;    // [N+1]
    // β_i = 1 + (iλ − d_i) / D_i: inside a lead, where both links are a0, the coupled step's
    // forward link of a channel is w_i = β_i ψ_i + backFactor_i (w_{i∓1} + ψ_{i±1}) with
    // w = ψ + y.
    std::vector<std::complex<double>> leadRhsFactor;  // [N+1], or empty (see SizeCoupledStorage)
    // Inside a lead the continued fraction settles on its fixed point within a few hundred points
    // of the wall. Where the factors of the case are that value to a few units in the last place,
    // every array holds one value for the whole stretch: points leftSteadyFirst .. iS − 2 of the
    // left lead and iE + 2 .. rightSteadyLast of the right lead (an empty stretch has first >
    // last). The sweeps then read the factors of such a point from one place, which keeps them in
    // the first-level cache instead of streaming four arrays through it.
    int leftSteadyFirst = 1;
    int leftSteadyLast = 0;
    int rightSteadyFirst = 1;
    int rightSteadyLast = 0;
    // The two-electron step, which rebuilds the factors every step and mostly sweeps channel 0
    // alone, asks the rebuild to leave β out (deferLeadRhsFactor); β is then stale until the
    // coupled step, the only one that reads it, fills it from the diagonal and the pivots.
    bool deferLeadRhsFactor = false;
    bool leadRhsFactorStale = false;

    // Right-hand side / partial solution: [3N+1] for the coupled step, [N+1] on a large grid when
    // only channel 0 is ever stepped (see SizeCoupledStorage).
    std::vector<std::complex<double>> work;
    // Inverse of the 3 × 3 pivot block of each transport point, row-major, each entry g stored as
    // (gr, gr, −gi, gi) for pair arithmetic [36(T+1)]; the fill block of point i is −b_i times it.
    std::vector<double> transportInverse;

    CouplingTables couplings;

    // Two-electron problem: block charges (C) and the block potential (J), [nb+1], and the work
    // of the block Coulomb sums.
    std::vector<double> blockMoving, blockOther, blockPotential;
    BlockCoulombWork coulomb;
    // The step whose preparation last filled blockOther. The electron that stays at step n moves
    // at step n + 1 and has not changed in between, so that step takes its charges from there.
    int otherChargesStep = kNoChargesStep;
    static constexpr int kNoChargesStep = -2;

    // Channels 1 and 2 of psi1 / psi2 are exactly 0 and no coupling has acted since: the step
    // then moves channel 0 alone.
    std::array<bool, 2> sideChannelsZero{};

    // Durations of the last 11 steps, nanoseconds of the monotonic clock.
    std::array<std::int64_t, 11> stepNanoseconds{};
    int historyNext = 0;

    int movingElectron = 1;  // electron moved by the current step (1, or 2 at odd steps)
};

struct RunState;

// Sizes the solver storage, the coupling tables and the two-electron block arrays for the current
// grid (N, T) and block size; does nothing when they already fit. Storage sized for another grid
// is released whole before the new is allocated, with the coupled step's part as SizeCoupledStorage
// sizes it for `coupledSteps`.
void AllocateSolverStorage(RunState& run, int blockCount = 0, bool coupledSteps = true);

// Sizes what only the coupled step (all three channels) reads: β and a work vector of 3N + 1
// amplitudes with `coupledSteps`; without, β is released and the work vector holds what the
// channel-0 step needs (N + 1 amplitudes on grids larger than the cache).
void SizeCoupledStorage(RunState& run, bool coupledSteps);

// Releases everything above (Quit, closing of the last graph window, exit).
void FreeSolverStorage(RunState& run);
