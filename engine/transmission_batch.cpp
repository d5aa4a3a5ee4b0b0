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
using Pair = double __attribute__((vector_size(16)));
using PairBits = long long __attribute__((vector_size(16)));

// Wave numbers that run side by side: two vectors of four, independent chains that keep the
// vector unit busy through the latency of one point's multiply, add and multiply.
constexpr int kWidth = 8;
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

// Scales down the lanes first .. first + count − 1 whose |re| + |im| passed the limit, as the
// one-energy recurrence does.
[[gnu::noinline]] void rescaleLanes(Chains& chains, int first, int count) {
    const double above = RescaleAbove();
    const double down = RescaleFactor();
    for (int l = first; l < first + count; ++l) {
        if (std::fabs(chains.hereRe[l]) + std::fabs(chains.hereIm[l]) > above) {
            chains.hereRe[l] *= down;
            chains.hereIm[l] *= down;
            chains.nextRe[l] *= down;
            chains.nextIm[l] *= down;
            chains.exponent[l] += kRescaleBits;
        }
    }
}

// One vector of lanes: its carried amplitudes and its scaled energies.
template <typename V>
struct LaneVector {
    V sE;
    V hereRe;
    V hereIm;
    V nextRe;
    V nextIm;
};

template <typename V>
__attribute__((always_inline)) inline void loadLanes(LaneVector<V>& v, const Chains& chains,
                                                     int first) {
    std::memcpy(&v.sE, chains.scaledEnergy + first, sizeof(V));
    std::memcpy(&v.hereRe, chains.hereRe + first, sizeof(V));
    std::memcpy(&v.hereIm, chains.hereIm + first, sizeof(V));
    std::memcpy(&v.nextRe, chains.nextRe + first, sizeof(V));
    std::memcpy(&v.nextIm, chains.nextIm + first, sizeof(V));
}

template <typename V>
__attribute__((always_inline)) inline void storeLanes(const LaneVector<V>& v, Chains& chains,
                                                      int first) {
    std::memcpy(chains.hereRe + first, &v.hereRe, sizeof(V));
    std::memcpy(chains.hereIm + first, &v.hereIm, sizeof(V));
    std::memcpy(chains.nextRe + first, &v.nextRe, sizeof(V));
    std::memcpy(chains.nextIm + first, &v.nextIm, sizeof(V));
}

// The lanes where a > b, all bits set, else none. SSE2's own comparison: GCC lowers the vector
// extension's one to a round trip through general registers.
[[maybe_unused]] __attribute__((always_inline)) inline void greater(const Quad& a, const Quad& b,
                                                                    QuadBits& out) {
    out = a > b;
}
__attribute__((always_inline)) inline void greater(const Pair& a, const Pair& b, PairBits& out) {
#if defined(__SSE2__)
    out = reinterpret_cast<PairBits>(__builtin_ia32_cmpltpd(b, a));
#else
    out = a > b;
#endif
}

// One point of the recurrence for the lanes of `v`; `large` marks the lanes that passed the
// rescaling limit. With kPhase, the link terms of the phase go to cross and dot.
template <bool kPhase, typename V, typename Bits>
__attribute__((always_inline)) inline void stepLanes(LaneVector<V>& v, const V& diagonal,
                                                     const V& r, const V& outerLink, const V& above,
                                                     const Bits& noSign, double* cross, double* dot,
                                                     Bits& large) {
    const V w = diagonal + v.sE;
    const V prevRe = r * (w * v.hereRe + outerLink * v.nextRe);
    const V prevIm = r * (w * v.hereIm + outerLink * v.nextIm);
    if constexpr (kPhase) {
        const V c = prevRe * v.hereIm - prevIm * v.hereRe;
        const V o = prevRe * v.hereRe + prevIm * v.hereIm;
        std::memcpy(cross, &c, sizeof(V));
        std::memcpy(dot, &o, sizeof(V));
    }
    v.nextRe = v.hereRe;
    v.nextIm = v.hereIm;
    v.hereRe = prevRe;
    v.hereIm = prevIm;
    const V size = reinterpret_cast<V>(reinterpret_cast<Bits>(prevRe) & noSign) +
                   reinterpret_cast<V>(reinterpret_cast<Bits>(prevIm) & noSign);
    greater(size, above, large);
}

// Whether any lane of a comparison's result is set: the halves folded onto each other.
[[maybe_unused]] __attribute__((always_inline)) inline bool anyLane(const QuadBits& m) {
    const QuadBits half = m | __builtin_shufflevector(m, m, 2, 3, 0, 1);
    const QuadBits all = half | __builtin_shufflevector(half, half, 1, 0, 3, 2);
    return all[0] != 0;
}
__attribute__((always_inline)) inline bool anyLane(const PairBits& m) {
#if defined(__SSE2__)
    return __builtin_ia32_movmskpd(reinterpret_cast<Pair>(m)) != 0;
#else
    return (m[0] | m[1]) != 0;
#endif
}

// x in every element (no arithmetic: the bits of x, −0 included).
template <int kV, typename V>
__attribute__((always_inline)) inline void broadcast(V& v, double x) {
#pragma GCC unroll 4
    for (int j = 0; j < kV; ++j) {
        v[j] = x;
    }
}

// Chain points p = top, top − 1, .., top − count + 1 of all kWidth lanes, as kVectors vectors of
// kV doubles: ψ(p − 1) = −((d_p + sE) ψ(p) + b_{p,p+1} ψ(p + 1)) / b_{p−1,p}, each lane with the
// operations of the one-energy loop in its order. All vectors step through a point before the
// next, so that their independent chains overlap the latency of one point's multiply, add and
// multiply. With kPhase, the link terms of the phase, Im and Re of conj(ψ(p − 1)) ψ(p), go to
// cross and dot, kWidth a point.
template <bool kPhase, typename V, typename Bits, int kV>
__attribute__((always_inline)) inline void runChains(const StationaryLattice& lattice, int top,
                                                     int count, Chains& chains, double* cross,
                                                     double* dot) {
    constexpr int kVectors = kWidth / kV;
    const double* link = lattice.link.data();
    const double* inverseLink = lattice.inverseLink.data();
    const double* d = lattice.diagonal.data();
    const V above = V{} + RescaleAbove();
    const Bits noSign = Bits{} + 0x7fffffffffffffffLL;
    LaneVector<V> v[kVectors];
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) {
        loadLanes(v[j], chains, j * kV);
    }
    for (int k = 0; k < count; ++k) {
        const int p = top - k;
        V diagonal;
        V r;
        V outerLink;
        broadcast<kV>(diagonal, d[p]);
        broadcast<kV>(r, -inverseLink[p]);
        broadcast<kV>(outerLink, link[p + 1]);
        Bits large{};
#pragma GCC unroll 8
        for (int j = 0; j < kVectors; ++j) {
            // The phase's sums exist only when it is wanted (else both are null).
            double* crossHere = nullptr;
            double* dotHere = nullptr;
            if constexpr (kPhase) {
                crossHere = cross + kWidth * k + j * kV;
                dotHere = dot + kWidth * k + j * kV;
            }
            Bits largeHere;
            stepLanes<kPhase>(v[j], diagonal, r, outerLink, above, noSign, crossHere, dotHere,
                              largeHere);
            large |= largeHere;
        }
        if (anyLane(large)) [[unlikely]] {
#pragma GCC unroll 8
            for (int j = 0; j < kVectors; ++j) {
                storeLanes(v[j], chains, j * kV);
            }
            rescaleLanes(chains, 0, kWidth);
#pragma GCC unroll 8
            for (int j = 0; j < kVectors; ++j) {
                loadLanes(v[j], chains, j * kV);
            }
        }
    }
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) {
        storeLanes(v[j], chains, j * kV);
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void runChainsAvx2(const StationaryLattice& lattice, int top,
                                                   int count, Chains& chains, double* cross,
                                                   double* dot) {
    if (cross != nullptr) {
        runChains<true, Quad, QuadBits, 4>(lattice, top, count, chains, cross, dot);
    } else {
        runChains<false, Quad, QuadBits, 4>(lattice, top, count, chains, cross, dot);
    }
}
#endif

// Pairs of doubles, which SSE2 and NEON hold in one register.
void runChainsPortable(const StationaryLattice& lattice, int top, int count, Chains& chains,
                       double* cross, double* dot) {
    if (cross != nullptr) {
        runChains<true, Pair, PairBits, 2>(lattice, top, count, chains, cross, dot);
    } else {
        runChains<false, Pair, PairBits, 2>(lattice, top, count, chains, cross, dot);
    }
}

void runChainsOnBestUnit(const StationaryLattice& lattice, int top, int count, Chains& chains,
                         double* cross, double* dot) {
#if defined(__x86_64__)
    if (lanes::BestVectorUnit() != lanes::VectorUnit::sse2) {
        runChainsAvx2(lattice, top, count, chains, cross, dot);
        return;
    }
#endif
    runChainsPortable(lattice, top, count, chains, cross, dot);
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
    if (!anyPhase) {
        runChainsOnBestUnit(lattice, n - 1, n, chains, nullptr, nullptr);
    } else {
        alignas(32) double cross[kPhaseStretch * kWidth];
        alignas(32) double dot[kPhaseStretch * kWidth];
        for (int top = n - 1; top >= 0; top -= kPhaseStretch) {
            const int stretch = std::min(kPhaseStretch, top + 1);
            runChainsOnBestUnit(lattice, top, stretch, chains, cross, dot);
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
        out[l] = inBand[l] ? ScatteringAtEnds(waves[l], chains.hereRe[l], chains.hereIm[l],
                                              chains.nextRe[l], chains.nextIm[l],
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

void ScatterAtPacketEnergies(const StationaryLattice& lattice, std::span<const double> packetEnergy,
                             std::span<Scattering> scattering, bool withPhase) {
    const std::size_t total = std::min(packetEnergy.size(), scattering.size());
    std::array<double, kWidth> theta;
    for (std::size_t first = 0; first < total; first += kWidth) {
        const int count = static_cast<int>(std::min<std::size_t>(kWidth, total - first));
        for (int l = 0; l < count; ++l) {
            // No wave number for an energy that is not positive: θ 0 gives T 0 and R 1 as
            // ScatterAt does.
            const double e = packetEnergy[first + l];
            theta[l] = e > 0 ? WaveNumberOfPacketEnergy(lattice, e) : 0.0;
        }
        scatterGroup(lattice, theta.data(), count, scattering.data() + first, withPhase);
    }
}
