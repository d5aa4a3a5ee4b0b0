#include "engine/transmission_batch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstring>
#include <limits>

#include "engine/lane_arithmetic.h"
#include "engine/transmission_recurrence.h"
#include "model/units.h"

namespace {

using namespace transmission_recurrence;
using Complex = std::complex<double>;
using Quad = double __attribute__((vector_size(32)));
using QuadBits = long long __attribute__((vector_size(32)));

// Wave numbers that run side by side: two vectors of four, enough independent chains to keep
// the vector unit busy through the latency of one point's multiply-add-multiply.
constexpr int kGroups = 2;
constexpr int kWidth = 4 * kGroups;
// Points of one stretch of the recurrence whose link terms are kept for the phase's arc tangents.
constexpr int kPhaseStretch = 128;

// The carried amplitudes of kWidth recurrences, lane by lane.
struct Chains {
    alignas(32) double scaledEnergy[kWidth];
    alignas(32) double hereRe[kWidth];
    alignas(32) double hereIm[kWidth];
    alignas(32) double nextRe[kWidth];
    alignas(32) double nextIm[kWidth];
    int exponent[kWidth];
};

// Helpers take their vectors by reference: a vector of four doubles as a value would change the
// calling convention between the AVX2 and the portable build of the kernel.
__attribute__((always_inline)) inline void load(Quad& v, const double* p) {
    std::memcpy(&v, p, sizeof v);
}
__attribute__((always_inline)) inline void store(double* p, const Quad& v) {
    std::memcpy(p, &v, sizeof v);
}

// Scales down the lanes whose |re| + |im| passed the limit, as the one-energy recurrence does.
[[gnu::noinline]] void rescaleLanes(Chains& chains) {
    const double above = RescaleAbove();
    const double down = RescaleFactor();
    for (int l = 0; l < kWidth; ++l) {
        if (std::fabs(chains.hereRe[l]) + std::fabs(chains.hereIm[l]) > above) {
            chains.hereRe[l] *= down;
            chains.hereIm[l] *= down;
            chains.nextRe[l] *= down;
            chains.nextIm[l] *= down;
            chains.exponent[l] += kRescaleBits;
        }
    }
}

// Chain points p = top, top − 1, .., top − count + 1 of every lane: ψ(p − 1) = −((d_p + sE) ψ(p) +
// b_{p,p+1} ψ(p + 1)) / b_{p−1,p}, each lane with the operations of the one-energy loop in its
// order. With `cross` and `dot`, the link terms of the phase, Im and Re of conj(ψ(p − 1)) ψ(p),
// go there, kWidth a point.
template <bool kPhase>
__attribute__((always_inline)) inline void runChains(const StationaryLattice& lattice, int top,
                                                     int count, Chains& chains, double* cross,
                                                     double* dot) {
    const double* link = lattice.link.data();
    const double* inverseLink = lattice.inverseLink.data();
    const double* d = lattice.diagonal.data();
    const double limit = RescaleAbove();
    const Quad above = {limit, limit, limit, limit};
    const QuadBits noSign = QuadBits{} + 0x7fffffffffffffffLL;
    Quad sE[kGroups];
    Quad hereRe[kGroups];
    Quad hereIm[kGroups];
    Quad nextRe[kGroups];
    Quad nextIm[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        load(sE[g], chains.scaledEnergy + 4 * g);
        load(hereRe[g], chains.hereRe + 4 * g);
        load(hereIm[g], chains.hereIm + 4 * g);
        load(nextRe[g], chains.nextRe + 4 * g);
        load(nextIm[g], chains.nextIm + 4 * g);
    }
    for (int k = 0; k < count; ++k) {
        const int p = top - k;
        const double rp = -inverseLink[p];
        const Quad diagonal = {d[p], d[p], d[p], d[p]};
        const Quad r = {rp, rp, rp, rp};
        const Quad outerLink = {link[p + 1], link[p + 1], link[p + 1], link[p + 1]};
        QuadBits large = QuadBits{};
        for (int g = 0; g < kGroups; ++g) {
            const Quad w = diagonal + sE[g];
            const Quad prevRe = r * (w * hereRe[g] + outerLink * nextRe[g]);
            const Quad prevIm = r * (w * hereIm[g] + outerLink * nextIm[g]);
            if constexpr (kPhase) {
                store(cross + kWidth * k + 4 * g, prevRe * hereIm[g] - prevIm * hereRe[g]);
                store(dot + kWidth * k + 4 * g, prevRe * hereRe[g] + prevIm * hereIm[g]);
            }
            nextRe[g] = hereRe[g];
            nextIm[g] = hereIm[g];
            hereRe[g] = prevRe;
            hereIm[g] = prevIm;
            const Quad size = reinterpret_cast<Quad>(reinterpret_cast<QuadBits>(prevRe) & noSign) +
                              reinterpret_cast<Quad>(reinterpret_cast<QuadBits>(prevIm) & noSign);
            large |= size > above;
        }
        if (large[0] | large[1] | large[2] | large[3]) [[unlikely]] {
            for (int g = 0; g < kGroups; ++g) {
                store(chains.hereRe + 4 * g, hereRe[g]);
                store(chains.hereIm + 4 * g, hereIm[g]);
                store(chains.nextRe + 4 * g, nextRe[g]);
                store(chains.nextIm + 4 * g, nextIm[g]);
            }
            rescaleLanes(chains);
            for (int g = 0; g < kGroups; ++g) {
                load(hereRe[g], chains.hereRe + 4 * g);
                load(hereIm[g], chains.hereIm + 4 * g);
                load(nextRe[g], chains.nextRe + 4 * g);
                load(nextIm[g], chains.nextIm + 4 * g);
            }
        }
    }
    for (int g = 0; g < kGroups; ++g) {
        store(chains.hereRe + 4 * g, hereRe[g]);
        store(chains.hereIm + 4 * g, hereIm[g]);
        store(chains.nextRe + 4 * g, nextRe[g]);
        store(chains.nextIm + 4 * g, nextIm[g]);
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void runChainsAvx2(const StationaryLattice& lattice, int top,
                                                   int count, Chains& chains) {
    runChains<false>(lattice, top, count, chains, nullptr, nullptr);
}
__attribute__((target("avx2"))) void runChainsWithPhaseAvx2(const StationaryLattice& lattice,
                                                            int top, int count, Chains& chains,
                                                            double* cross, double* dot) {
    runChains<true>(lattice, top, count, chains, cross, dot);
}
#endif

void runChainsPortable(const StationaryLattice& lattice, int top, int count, Chains& chains) {
    runChains<false>(lattice, top, count, chains, nullptr, nullptr);
}
void runChainsWithPhasePortable(const StationaryLattice& lattice, int top, int count,
                                Chains& chains, double* cross, double* dot) {
    runChains<true>(lattice, top, count, chains, cross, dot);
}

// Up to kWidth wave numbers, side by side; lanes past `count` and lanes outside the band carry a
// harmless recurrence whose result is not used.
void scatterGroup(const StationaryLattice& lattice, const double* theta, int count, Scattering* out,
                  bool withPhase) {
    const double pi = constants::pi();
    std::array<IncidentWave, kWidth> waves{};
    std::array<bool, kWidth> inBand{};
    std::array<double, kWidth> phase{};
    Chains chains{};
    bool anyPhase = false;
    for (int l = 0; l < kWidth; ++l) {
        inBand[l] = l < count && theta[l] > 0 && theta[l] < pi;
        waves[l] = IncidentWaveAt(lattice, inBand[l] ? theta[l] : 0.5 * pi);
        chains.scaledEnergy[l] = waves[l].scaledEnergy;
        chains.hereRe[l] = 1;
        chains.hereIm[l] = 0;
        chains.nextRe[l] = waves[l].outward.real();
        chains.nextIm[l] = waves[l].outward.imag();
        chains.exponent[l] = 0;
        if (withPhase && inBand[l] && waves[l].travels) {
            phase[l] = OutgoingPhase(waves[l]);
            anyPhase = true;
        }
    }
    const int n = lattice.chainPoints;
    [[maybe_unused]] const bool avx2 = lanes::BestVectorUnit() != lanes::VectorUnit::sse2;
    if (!anyPhase) {
#if defined(__x86_64__)
        if (avx2) {
            runChainsAvx2(lattice, n - 1, n, chains);
        } else {
            runChainsPortable(lattice, n - 1, n, chains);
        }
#else
        runChainsPortable(lattice, n - 1, n, chains);
#endif
    } else {
        alignas(32) double cross[kPhaseStretch * kWidth];
        alignas(32) double dot[kPhaseStretch * kWidth];
        for (int top = n - 1; top >= 0; top -= kPhaseStretch) {
            const int stretch = std::min(kPhaseStretch, top + 1);
#if defined(__x86_64__)
            if (avx2) {
                runChainsWithPhaseAvx2(lattice, top, stretch, chains, cross, dot);
            } else {
                runChainsWithPhasePortable(lattice, top, stretch, chains, cross, dot);
            }
#else
            runChainsWithPhasePortable(lattice, top, stretch, chains, cross, dot);
#endif
            for (int l = 0; l < kWidth; ++l) {
                if (withPhase && inBand[l] && waves[l].travels) {
                    for (int k = 0; k < stretch; ++k) {
                        phase[l] += std::atan2(cross[kWidth * k + l], dot[kWidth * k + l]);
                    }
                }
            }
        }
    }
    for (int l = 0; l < count; ++l) {
        out[l] = inBand[l] ? ScatteringAtEnds(waves[l], {chains.hereRe[l], chains.hereIm[l]},
                                              {chains.nextRe[l], chains.nextIm[l]},
                                              chains.exponent[l], withPhase, phase[l])
                           : Scattering{0, 1, std::numeric_limits<double>::quiet_NaN()};
    }
}

}  // namespace

void ScatterAtWaveNumbers(const StationaryLattice& lattice, std::span<const double> theta,
                          std::span<Scattering> scattering, bool withPhase) {
    const std::size_t total = std::min(theta.size(), scattering.size());
    for (std::size_t first = 0; first < total; first += kWidth) {
        const int count = static_cast<int>(std::min<std::size_t>(kWidth, total - first));
        scatterGroup(lattice, theta.data() + first, count, scattering.data() + first, withPhase);
    }
}

void TransmissionAtWaveNumbers(const StationaryLattice& lattice, std::span<const double> theta,
                               std::span<double> transmission) {
    const std::size_t total = std::min(theta.size(), transmission.size());
    std::array<Scattering, kWidth> group;
    for (std::size_t first = 0; first < total; first += kWidth) {
        const int count = static_cast<int>(std::min<std::size_t>(kWidth, total - first));
        scatterGroup(lattice, theta.data() + first, count, group.data(), false);
        for (int l = 0; l < count; ++l) {
            transmission[first + l] = group[l].transmission;
        }
    }
}
