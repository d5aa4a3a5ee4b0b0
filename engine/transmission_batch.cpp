#include "engine/transmission_batch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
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

// Wave numbers of one group: three runs of eight side by side (two vectors of four or four
// pairs, independent chains that keep the vector unit busy through the latency of one point's
// multiply, add and multiply), or four runs of six pairs on the portable path without the phase.
constexpr int kWidth = 24;
constexpr int kRun = 8;
// Wave numbers of one run of the portable recurrence without the phase, one pair (re, im) each:
// their carried amplitudes and the point's three factors fill SSE2's sixteen registers.
constexpr int kPairLanes = 6;
// Points whose growth bounds are worked out before the pair recurrence runs over them.
constexpr int kBoundStretch = 128;
// Points of one stretch of the recurrence whose link terms are kept for the phase's arc tangents.
constexpr int kPhaseStretch = 32;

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
                                                     int count, Chains& chains, int first,
                                                     double* cross, double* dot) {
    constexpr int kVectors = kRun / kV;
    const double* link = lattice.link.data();
    const double* inverseLink = lattice.inverseLink.data();
    const double* d = lattice.diagonal.data();
    const V above = V{} + RescaleAbove();
    const Bits noSign = Bits{} + 0x7fffffffffffffffLL;
    LaneVector<V> v[kVectors];
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) {
        loadLanes(v[j], chains, first + j * kV);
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
                crossHere = cross + kWidth * k + first + j * kV;
                dotHere = dot + kWidth * k + first + j * kV;
            }
            Bits largeHere;
            stepLanes<kPhase>(v[j], diagonal, r, outerLink, above, noSign, crossHere, dotHere,
                              largeHere);
            large |= largeHere;
        }
        if (anyLane(large)) [[unlikely]] {
#pragma GCC unroll 8
            for (int j = 0; j < kVectors; ++j) {
                storeLanes(v[j], chains, first + j * kV);
            }
            rescaleLanes(chains, first, kRun);
#pragma GCC unroll 8
            for (int j = 0; j < kVectors; ++j) {
                loadLanes(v[j], chains, first + j * kV);
            }
        }
    }
#pragma GCC unroll 8
    for (int j = 0; j < kVectors; ++j) {
        storeLanes(v[j], chains, first + j * kV);
    }
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void runChainsAvx2(const StationaryLattice& lattice, int top,
                                                   int count, Chains& chains, double* cross,
                                                   double* dot) {
    for (int first = 0; first < kWidth; first += kRun) {
        if (cross != nullptr) {
            runChains<true, Quad, QuadBits, 4>(lattice, top, count, chains, first, cross, dot);
        } else {
            runChains<false, Quad, QuadBits, 4>(lattice, top, count, chains, first, cross, dot);
        }
    }
}
#endif

// Pairs of doubles, which SSE2 and NEON hold in one register.
void runChainsPortable(const StationaryLattice& lattice, int top, int count, Chains& chains,
                       double* cross, double* dot) {
    for (int first = 0; first < kWidth; first += kRun) {
        if (cross != nullptr) {
            runChains<true, Pair, PairBits, 2>(lattice, top, count, chains, first, cross, dot);
        } else {
            runChains<false, Pair, PairBits, 2>(lattice, top, count, chains, first, cross, dot);
        }
    }
}

// The biased exponent of x (0 for zero and subnormals, 0x7ff for infinities and no numbers).
int exponentField(double x) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    return static_cast<int>((bits >> 52) & 0x7ff);
}

// Bits b with 2^b above every |component| of the carried amplitudes of lanes first ..
// first + kPairLanes − 1: the exponent of the largest plus one (1025 when one is no number).
int magnitudeBits(const Chains& chains, int first) {
    int widest = -1100;
    for (const double* values : {chains.hereRe, chains.hereIm, chains.nextRe, chains.nextIm}) {
        for (int l = first; l < first + kPairLanes; ++l) {
            widest = std::max(widest, exponentField(values[l]) - 1022);
        }
    }
    return widest;
}

// Bits that one point may add to magnitudeBits at most: |ψ(p − 1)| ≤ g max(|ψ(p)|, |ψ(p + 1)|)
// with g = |r| (|d_p| + |sE| + |b_{p,p+1}|) for every lane (|sE| ≤ sEBound), rounding included
// (2^b ≥ 2 g); 0 where nothing can grow, 1100 where a factor is no number or huge.
int growthBits(double inverseLink, double d, double outerLink, double sEBound) {
    const double g = std::fabs(inverseLink) * (std::fabs(d) + sEBound + std::fabs(outerLink));
    if (!(g < 0x1p1000)) {
        return 1100;
    }
    return std::max(0, exponentField(g) - 1023 + 2);
}

// One point for the pairs: b = r (w a + L b) with w = d + sE, element by element the operations
// of the one-energy loop; b becomes the point's amplitude, a the next one.
__attribute__((always_inline)) inline void pairPoint(const Pair& diagonal, const Pair& r,
                                                     const Pair& outerLink, const Pair* sE, Pair* a,
                                                     Pair* b) {
#pragma GCC unroll 8
    for (int e = 0; e < kPairLanes; ++e) {
        const Pair w = diagonal + sE[e];
        b[e] = r * (w * a[e] + outerLink * b[e]);
    }
}

__attribute__((always_inline)) inline void storePairs(const Pair* here, const Pair* next,
                                                      Chains& chains, int first) {
#pragma GCC unroll 8
    for (int e = 0; e < kPairLanes; ++e) {
        chains.hereRe[first + e] = here[e][0];
        chains.hereIm[first + e] = here[e][1];
        chains.nextRe[first + e] = next[e][0];
        chains.nextIm[first + e] = next[e][1];
    }
}

__attribute__((always_inline)) inline void loadPairs(Pair* here, Pair* next, const Chains& chains,
                                                     int first) {
#pragma GCC unroll 8
    for (int e = 0; e < kPairLanes; ++e) {
        here[e] = Pair{chains.hereRe[first + e], chains.hereIm[first + e]};
        next[e] = Pair{chains.nextRe[first + e], chains.nextIm[first + e]};
    }
}

// Chain points top − start − i, i = 0 .. stretch − 1, for lanes first .. first + kPairLanes − 1
// without the phase, each lane's (re, im) in one pair. The lanes are not checked for rescaling
// at every point: `bits` bounds the amplitudes' exponent (magnitudeBits) and grows by
// growth[i] a point; only where it reaches kRescaleBits (|re| + |im| might then pass
// 2^kRescaleBits) are the lanes checked and rescaled as the one-energy loop does, and the bound
// taken afresh. Below it no lane can pass the limit, so every lane is rescaled at the points
// where the one-energy loop rescales it.
void runPairStretch(const StationaryLattice& lattice, Chains& chains, int first, int start,
                    int stretch, const int* growth, int& bits) {
    const double* link = lattice.link.data();
    const double* inverseLink = lattice.inverseLink.data();
    const double* d = lattice.diagonal.data();
    const int top = lattice.chainPoints - 1 - start;
    alignas(16) Pair sE[kPairLanes];
    for (int e = 0; e < kPairLanes; ++e) {
        const double x = chains.scaledEnergy[first + e];
        sE[e] = Pair{x, x};
    }
    // Even and odd points swap the roles of the two sets, so that no amplitude is copied.
    Pair a[kPairLanes];
    Pair b[kPairLanes];
    loadPairs(a, b, chains, first);
    // After a point that left the amplitudes in `here` (and the next ones in `next`).
    auto checkAfter = [&](Pair* here, Pair* next) {
        storePairs(here, next, chains, first);
        rescaleLanes(chains, first, kPairLanes);
        loadPairs(here, next, chains, first);
        bits = magnitudeBits(chains, first);
    };
    int i = 0;
    for (; i + 1 < stretch; i += 2) {
        const int p = top - i;
        Pair diagonal;
        Pair r;
        Pair outerLink;
        broadcast<2>(diagonal, d[p]);
        broadcast<2>(r, -inverseLink[p]);
        broadcast<2>(outerLink, link[p + 1]);
        pairPoint(diagonal, r, outerLink, sE, a, b);
        bits += growth[i];
        if (bits >= kRescaleBits) [[unlikely]] {
            checkAfter(b, a);
        }
        broadcast<2>(diagonal, d[p - 1]);
        broadcast<2>(r, -inverseLink[p - 1]);
        broadcast<2>(outerLink, link[p]);
        pairPoint(diagonal, r, outerLink, sE, b, a);
        bits += growth[i + 1];
        if (bits >= kRescaleBits) [[unlikely]] {
            checkAfter(a, b);
        }
    }
    if (i < stretch) {
        const int p = top - i;
        Pair diagonal;
        Pair r;
        Pair outerLink;
        broadcast<2>(diagonal, d[p]);
        broadcast<2>(r, -inverseLink[p]);
        broadcast<2>(outerLink, link[p + 1]);
        pairPoint(diagonal, r, outerLink, sE, a, b);
        bits += growth[i];
        if (bits >= kRescaleBits) [[unlikely]] {
            checkAfter(b, a);
        }
        storePairs(b, a, chains, first);
        return;
    }
    storePairs(a, b, chains, first);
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

// The start of up to kWidth wave numbers' recurrences; lanes past `count` and lanes outside the
// band carry a harmless recurrence whose result is not used.
struct Group {
    std::array<IncidentWave, kWidth> waves;
    std::array<bool, kWidth> inBand;
    Chains chains;
};

void startGroup(const StationaryLattice& lattice, const double* theta, int count, Group& group) {
    const double pi = constants::pi();
    Chains& chains = group.chains;
    for (int l = 0; l < kWidth; ++l) {
        group.inBand[l] = l < count && theta[l] > 0 && theta[l] < pi;
        group.waves[l] = IncidentWaveAt(lattice, group.inBand[l] ? theta[l] : 0.5 * pi);
        chains.scaledEnergy[l] = group.waves[l].scaledEnergy;
        chains.hereRe[l] = 1;
        chains.hereIm[l] = 0;
        chains.nextRe[l] = group.waves[l].outward.real();
        chains.nextIm[l] = group.waves[l].outward.imag();
        chains.exponent[l] = 0;
    }
}

void endGroup(const Group& group, int count, Scattering* out, bool withPhase, const double* phase) {
    const Chains& chains = group.chains;
    for (int l = 0; l < count; ++l) {
        out[l] = group.inBand[l]
                     ? ScatteringAtEnds(group.waves[l], chains.hereRe[l], chains.hereIm[l],
                                        chains.nextRe[l], chains.nextIm[l], chains.exponent[l],
                                        withPhase, phase[l])
                     : Scattering{0, 1, std::numeric_limits<double>::quiet_NaN()};
    }
}

// Up to kWidth wave numbers, side by side.
void scatterGroup(const StationaryLattice& lattice, const double* theta, int count, Scattering* out,
                  bool withPhase) {
    Group group;
    startGroup(lattice, theta, count, group);
    std::array<double, kWidth> phase{};
    bool anyPhase = false;
    for (int l = 0; l < kWidth; ++l) {
        if (withPhase && group.inBand[l] && group.waves[l].travels) {
            phase[l] = OutgoingPhase(group.waves[l]);
            anyPhase = true;
        }
    }
    Chains& chains = group.chains;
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
                if (withPhase && group.inBand[l] && group.waves[l].travels) {
                    for (int k = 0; k < stretch; ++k) {
                        phase[l] += std::atan2(cross[kWidth * k + l], dot[kWidth * k + l]);
                    }
                }
            }
        }
    }
    endGroup(group, count, out, withPhase, phase.data());
}

// Groups of wave numbers that the portable path without the phase takes through each stretch of
// the chain together, so that they share its growth bounds.
constexpr int kBatchGroups = 4;
constexpr int kBatch = kBatchGroups * kWidth;

// Up to kBatch wave numbers without the phase: on the portable path in pairs, group after group
// through each stretch; else group by group.
void scatterBatch(const StationaryLattice& lattice, const double* theta, int count,
                  Scattering* out) {
#if defined(__x86_64__)
    const bool pairs = lanes::BestVectorUnit() == lanes::VectorUnit::sse2;
#else
    const bool pairs = true;
#endif
    if (!pairs) {
        for (int first = 0; first < count; first += kWidth) {
            scatterGroup(lattice, theta + first, std::min(kWidth, count - first), out + first,
                         false);
        }
        return;
    }
    constexpr int kSets = kWidth / kPairLanes;
    std::array<Group, kBatchGroups> groups;
    std::array<int, kBatchGroups * kSets> bits;
    const int groupCount = (count + kWidth - 1) / kWidth;
    double sEBound = 0;
    for (int g = 0; g < groupCount; ++g) {
        startGroup(lattice, theta + g * kWidth, std::min(kWidth, count - g * kWidth), groups[g]);
        for (int l = 0; l < kWidth; ++l) {
            const double x = std::fabs(groups[g].chains.scaledEnergy[l]);
            sEBound = x > sEBound || !(x == x) ? x : sEBound;
        }
        for (int set = 0; set < kSets; ++set) {
            bits[g * kSets + set] = magnitudeBits(groups[g].chains, set * kPairLanes);
        }
    }
    const int n = lattice.chainPoints;
    int growth[kBoundStretch];
    for (int start = 0; start < n; start += kBoundStretch) {
        const int stretch = std::min(kBoundStretch, n - start);
        for (int i = 0; i < stretch; ++i) {
            const int p = n - 1 - start - i;
            growth[i] = growthBits(lattice.inverseLink[p], lattice.diagonal[p], lattice.link[p + 1],
                                   sEBound);
        }
        for (int g = 0; g < groupCount; ++g) {
            for (int set = 0; set < kSets; ++set) {
                runPairStretch(lattice, groups[g].chains, set * kPairLanes, start, stretch, growth,
                               bits[g * kSets + set]);
            }
        }
    }
    const std::array<double, kWidth> noPhase{};
    for (int g = 0; g < groupCount; ++g) {
        endGroup(groups[g], std::min(kWidth, count - g * kWidth), out + g * kWidth, false,
                 noPhase.data());
    }
}

}  // namespace

void ScatterAtWaveNumbers(const StationaryLattice& lattice, std::span<const double> theta,
                          std::span<Scattering> scattering, bool withPhase) {
    const std::size_t total = std::min(theta.size(), scattering.size());
    const std::size_t step = withPhase ? kWidth : kBatch;
    for (std::size_t first = 0; first < total; first += step) {
        const int count = static_cast<int>(std::min(step, total - first));
        if (withPhase) {
            scatterGroup(lattice, theta.data() + first, count, scattering.data() + first, true);
        } else {
            scatterBatch(lattice, theta.data() + first, count, scattering.data() + first);
        }
    }
}

void TransmissionAtWaveNumbers(const StationaryLattice& lattice, std::span<const double> theta,
                               std::span<double> transmission) {
    const std::size_t total = std::min(theta.size(), transmission.size());
    std::array<Scattering, kBatch> batch;
    for (std::size_t first = 0; first < total; first += kBatch) {
        const int count = static_cast<int>(std::min<std::size_t>(kBatch, total - first));
        scatterBatch(lattice, theta.data() + first, count, batch.data());
        for (int l = 0; l < count; ++l) {
            transmission[first + l] = batch[l].transmission;
        }
    }
}

void ScatterAtPacketEnergies(const StationaryLattice& lattice, std::span<const double> packetEnergy,
                             std::span<Scattering> scattering, bool withPhase) {
    const std::size_t total = std::min(packetEnergy.size(), scattering.size());
    std::array<double, kBatch> theta;
    const std::size_t step = withPhase ? kWidth : kBatch;
    for (std::size_t first = 0; first < total; first += step) {
        const int count = static_cast<int>(std::min(step, total - first));
        for (int l = 0; l < count; ++l) {
            // No wave number for an energy that is not positive: θ 0 gives T 0 and R 1 as
            // ScatterAt does.
            const double e = packetEnergy[first + l];
            theta[l] = e > 0 ? WaveNumberOfPacketEnergy(lattice, e) : 0.0;
        }
        if (withPhase) {
            scatterGroup(lattice, theta.data(), count, scattering.data() + first, true);
        } else {
            scatterBatch(lattice, theta.data(), count, scattering.data() + first);
        }
    }
}
