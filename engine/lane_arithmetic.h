#pragma once

// What the step's kernels (engine/lane_step.cpp, lane_channel_zero.cpp, lane_coupled.cpp and the
// factors of crank_nicolson.cpp) share: plain complex arithmetic, the view of the solver's
// factors, the index rule of the wavefunction, the normalisation of a lane and the vector unit
// they use. Every loop over lanes applies to each lane the operations of a one-lane step in the
// same order; the lanes only share the factors they read.

#include <cmath>
#include <complex>

#include "engine/lane_step.h"
#include "engine/run_state.h"

// The sweeps' vectors are the vector extension of GCC and Clang (`vector_size`,
// `__builtin_shufflevector`), which either compiler supports on every processor.
#if !defined(__GNUC__)
#error "the lane sweeps need the vector extension of GCC or Clang"
#endif

namespace lanes {

using Complex = std::complex<double>;

// Plain complex arithmetic: the operands are finite, so the library's NaN recovery is not needed.
inline Complex mul(Complex a, Complex b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
// a + b c
inline Complex mulAdd(Complex a, Complex b, Complex c) {
    return {a.real() + b.real() * c.real() - b.imag() * c.imag(),
            a.imag() + b.real() * c.imag() + b.imag() * c.real()};
}
inline Complex reciprocal(Complex a) {
    const double q = 1.0 / (a.real() * a.real() + a.imag() * a.imag());
    return {a.real() * q, -a.imag() * q};
}
inline double norm2(Complex a) {
    return a.real() * a.real() + a.imag() * a.imag();
}

// The factors of the case as the step's kernels read them (SolverStorage holds what each means):
// the grid's indices, λ, the links and diagonal, the scalar elimination factors, β and the
// transport region's inverse pivot blocks. Arrays are 1-based like the grid.
struct SolverFactors {
    int n = 0;   // grid points N
    int iS = 0;  // first transport point
    int iE = 0;  // last transport point, where the two chains meet
    double lambda = 0;
    const double* b = nullptr;  // links b_i, i = 0..N
    const double* d = nullptr;  // diagonal d_i
    const Complex* inversePivot = nullptr;
    const Complex* chain = nullptr;  // chainFactor
    const Complex* back = nullptr;   // backFactor
    const Complex* beta = nullptr;   // leadRhsFactor
    const double* transportInverse = nullptr;
};

inline SolverFactors FactorsOf(const RunState& run) {
    const SolverStorage& solver = run.solver;
    return {run.gridPoints,
            run.transportFirst,
            run.transportLast,
            solver.lambda,
            solver.link.data(),
            solver.diagonal.data(),
            solver.inversePivot.data(),
            solver.chainFactor.data(),
            solver.backFactor.data(),
            solver.leadRhsFactor.data(),
            solver.transportInverse.data()};
}

// Flattened index of point i, channel c.
inline int at(int i, int c) {
    return 3 * (i - 1) + c + 1;
}

// Lane `lane` multiplied by 1/√sum over all 3N amplitudes, or over channel 0 alone when channels
// 1 and 2 are 0 (they would stay 0).
inline void normalise(const RunState& run, const LaneAmplitudes& lane, double sum,
                      bool channelZeroOnly) {
    const int n = run.gridPoints;
    const double scale = 1.0 / std::sqrt(sum);
    Complex* amplitudes = lane.psi;
    if (channelZeroOnly) {
        for (int i = 1; i <= n; ++i) {
            amplitudes[at(i, 0)] *= scale;
        }
    } else {
        for (int k = 1; k <= 3 * n; ++k) {
            amplitudes[k] *= scale;
        }
    }
}

// The widest vector unit of the processor the sweeps use. Every unit gives the same results (the
// same operations, no fused multiply-add). The channel-0 sweep of four lanes uses AVX-512 for its
// 32 registers, in which the carried values of four lanes fit without spilling (measured: 20 %
// faster), with vectors of 256 bits still; the coupled sweep gains nothing from it.
// `sse2` is the portable path: vectors of two doubles in the generic vector extension of GCC and
// Clang, which the compiler maps onto the processor's own unit (SSE2 on x86-64, NEON on 64-bit
// ARM). The AVX2 and AVX-512 kernels exist on x86-64 only; elsewhere `sse2` is the only unit.
enum class VectorUnit { sse2, avx2, avx512 };

// The processor's widest unit.
VectorUnit DetectedVectorUnit();
// The unit the sweeps use: the processor's widest, or a narrower one set by LimitVectorUnit.
VectorUnit BestVectorUnit();
// Makes the sweeps use no unit wider than `widest`, so that the paths of other processors can
// run (and be compared) on this one. Not for use while sweeps run.
void LimitVectorUnit(VectorUnit widest);

}  // namespace lanes
