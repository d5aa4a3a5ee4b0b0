#include "engine/lane_charge.h"

#include <algorithm>
#include <complex>
#include <cstddef>
#include <cstring>

#include "engine/lane_arithmetic.h"
#include "engine/observables.h"
#include "engine/run_state.h"

namespace {

using Complex = std::complex<double>;
using Quad = double __attribute__((vector_size(32)));
using Pair = double __attribute__((vector_size(16)));

// The same sum as ChargeInRange (q += (|ψ0|² + |ψ1|²) + |ψ2|², |a|² = re² + im², from q = 0) for
// the four wavefunctions psi[0..3] over points lo..hi. The amplitudes of lanes a, b (and c, d)
// share a register; the sums of each amplitude's two squares land in the order (a, c, b, d).
// With Channels = 1, channels 1 and 2 are 0 (either sign): |ψ1|² and |ψ2|² are +0, which leaves
// every partial sum as it is, and are not read.
#if defined(__x86_64__)
template <int Channels>
__attribute__((target("avx2"))) void chargesOfFour(const Complex* const* psi, int lo, int hi,
                                                   double* charges) {
    auto load = [](const Complex* p) {
        Pair v;
        std::memcpy(&v, reinterpret_cast<const double*>(p), sizeof v);
        return v;
    };
    Quad q{0, 0, 0, 0};
    for (int i = lo; i <= hi; ++i) {
        const int k = 3 * (i - 1) + 1;
        Quad norms[3];
        for (int c = 0; c < Channels; ++c) {
            const Quad ab =
                __builtin_shufflevector(load(psi[0] + k + c), load(psi[1] + k + c), 0, 1, 2, 3);
            const Quad cd =
                __builtin_shufflevector(load(psi[2] + k + c), load(psi[3] + k + c), 0, 1, 2, 3);
            const Quad ab2 = ab * ab;
            const Quad cd2 = cd * cd;
            norms[c] = __builtin_shufflevector(ab2, cd2, 0, 4, 2, 6) +
                       __builtin_shufflevector(ab2, cd2, 1, 5, 3, 7);
        }
        if constexpr (Channels == 1) {
            q += norms[0];
        } else {
            q += (norms[0] + norms[1]) + norms[2];
        }
    }
    charges[0] = q[0];
    charges[1] = q[2];
    charges[2] = q[1];
    charges[3] = q[3];
}

bool HasAvx2() {
    return lanes::BestVectorUnit() != lanes::VectorUnit::sse2;
}

// The wavefunction of a run when it holds the 3N + 1 amplitudes of its grid.
const Complex* wavefunctionOf(const RunState& run) {
    const int n = run.gridPoints;
    if (n < 1 || run.psi1.size() < 3 * static_cast<std::size_t>(n) + 1) {
        return nullptr;
    }
    return run.psi1.data();
}

// The charges of runs[k .. k + 3] side by side, when the processor has AVX2 and the four hold
// wavefunctions of one grid; false (nothing written) otherwise.
bool chargesOfFourIfAble(std::span<const RunState* const> runs, std::size_t k, int first, int last,
                         bool sideChannelsZero, double* charges) {
    const RunState& run = *runs[k];
    const Complex* psi[4] = {wavefunctionOf(run), nullptr, nullptr, nullptr};
    bool four = HasAvx2() && k + 4 <= runs.size() && psi[0] != nullptr;
    for (std::size_t l = 1; four && l < 4; ++l) {
        psi[l] = wavefunctionOf(*runs[k + l]);
        four = psi[l] != nullptr && runs[k + l]->gridPoints == run.gridPoints;
    }
    if (!four) {
        return false;
    }
    const int lo = std::max(first, 1);
    const int hi = std::min(last, run.gridPoints);
    if (sideChannelsZero) {
        chargesOfFour<1>(psi, lo, hi, charges);
    } else {
        chargesOfFour<3>(psi, lo, hi, charges);
    }
    return true;
}
#else
// Elsewhere every charge is summed alone (the same sums).
bool chargesOfFourIfAble(std::span<const RunState* const>, std::size_t, int, int, bool, double*) {
    return false;
}
#endif

}  // namespace

void ChargesInRange(std::span<const RunState* const> runs, int first, int last,
                    bool sideChannelsZero, std::span<double> charges) {
    std::size_t k = 0;
    while (k < runs.size()) {
        if (chargesOfFourIfAble(runs, k, first, last, sideChannelsZero, charges.data() + k)) {
            k += 4;
        } else {
            charges[k] = ChargeInRange(*runs[k], first, last);
            k += 1;
        }
    }
}
