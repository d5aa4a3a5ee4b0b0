/*
 * Evaluates energy spectra as squared sums of wavefunction amplitudes times tabled cosines and
 * sines. A caller gets a key from SpectrumPhaseKeyFor, finds or builds its table with
 * PhaseTableFor, and hands that table to EnergySpectrumFromTable at each sampling step. That
 * function writes the current amplitudes into the table itself, so one table cannot serve two
 * threads at once. PhaseTableFor and KeepPhaseTable set marks that ReleaseUnwantedPhaseTables
 * reads and then clears.
 */
#include "engine/spectrum_phase_table.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

#include "engine/lane_arithmetic.h"

namespace {

// The bits of a double, as a key.
std::uint64_t bitsOf(double value) {
    // Comparing bits makes 0.0 and -0.0 different keys, but lets a NaN match itself, so such a
    // parameter finds its table again instead of adding a new one at each lookup.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

using Complex = std::complex<double>;
using Quad = double __attribute__((vector_size(32)));

// The kernel's fixed offsets of 4, 8, 12 and 16 doubles depend on this size.
static_assert(kPhaseGroup == 8, "a group is two vectors of four energies");

// A_j of the eight energies of one group: for each energy, from 0 and over the points in order,
// a += (re c − im s, re s + im c), as SpectrumAmplitude sums it. `factors` holds the group's
// eight cosines and eight sines of every point.
__attribute__((always_inline)) inline void sumGroup(const double* factors, const double* re,
                                                    const double* im, int points, double* outRe,
                                                    double* outIm) {
    // Each lane is the running sum of one energy. Lanes are never added to each other, so every
    // energy is rounded as in a plain scalar loop over the points.
    Quad re0{0, 0, 0, 0};
    Quad re1{0, 0, 0, 0};
    Quad im0{0, 0, 0, 0};
    Quad im1{0, 0, 0, 0};
    for (int p = 0; p < points; ++p) {
        const double* f = factors + 16 * static_cast<long long>(p);
        Quad c0;
        Quad c1;
        Quad s0;
        Quad s1;
        // Copying loads the vectors without requiring the table's memory to be aligned to 32
        // bytes.
        std::memcpy(&c0, f, sizeof c0);
        std::memcpy(&c1, f + 4, sizeof c1);
        std::memcpy(&s0, f + 8, sizeof s0);
        std::memcpy(&s1, f + 12, sizeof s1);
        const Quad ar = Quad{re[p], re[p], re[p], re[p]};
        const Quad ai = Quad{im[p], im[p], im[p], im[p]};
        re0 += ar * c0 - ai * s0;
        re1 += ar * c1 - ai * s1;
        im0 += ar * s0 + ai * c0;
        im1 += ar * s1 + ai * c1;
    }
    std::memcpy(outRe, &re0, sizeof re0);
    std::memcpy(outRe + 4, &re1, sizeof re1);
    std::memcpy(outIm, &im0, sizeof im0);
    std::memcpy(outIm + 4, &im1, sizeof im1);
}

#if defined(__x86_64__)
// The forced inlining compiles the shared body again with 256-bit instructions. The target asks
// for AVX2 but not FMA, whose single rounding could change the last bits. Call it only after the
// processor has been checked.
__attribute__((target("avx2"))) void sumGroupAvx2(const double* factors, const double* re,
                                                  const double* im, int points, double* outRe,
                                                  double* outIm) {
    sumGroup(factors, re, im, points, outRe, outIm);
}
#endif

void sumGroupSse2(const double* factors, const double* re, const double* im, int points,
                  double* outRe, double* outIm) {
    sumGroup(factors, re, im, points, outRe, outIm);
}

// Null unless all three channels of every grid point are present: 100 points need 301 entries,
// counting the unused entry 0.
const Complex* wavefunctionOf(const RunState& run) {
    const int n = run.gridPoints;
    if (n < 1 || run.psi1.size() < 3 * static_cast<std::size_t>(n) + 1) {
        return nullptr;
    }
    return run.psi1.data();
}

// Only every S-th point is summed, so each stands for S points: the amplitude scales by S and its
// square by s2 = S². Tabled and untabled energies both come through here and so are scaled in the
// same order.
double spectrumValue(Complex a, double s2, double w) {
    return (a.real() * a.real() + a.imag() * a.imag()) * s2 * w;
}

}  // namespace

std::optional<SpectrumPhaseKey> SpectrumPhaseKeyFor(const Project& project, const RunState& run,
                                                    const SpectrumRequest& request) {
    if (request.intervals < 1 || request.spatialMultiple < 1 || run.gridPoints < 1) {
        return std::nullopt;
    }
    const std::optional<SpectrumRegion> region = SpectrumRegionFor(project, run, request.spectrum);
    if (!region) {
        return std::nullopt;
    }
    SpectrumPhaseKey key;
    key.fromEv = bitsOf(request.fromEv);
    key.toEv = bitsOf(request.toEv);
    key.dz = bitsOf(project.dz);
    key.boundaryMass = bitsOf(project.boundaryMass);
    key.intervals = request.intervals;
    key.spatialMultiple = request.spatialMultiple;
    // Clamping can leave last below first; the table then has 0 points and its sums stay 0. The
    // kind of spectrum enters the key only through these points and the sign.
    key.first = std::max(region->first, 1);
    key.last = std::min(region->last, run.gridPoints);
    key.sigma = region->sigma;
    return key;
}

void BuildSpectrumPhaseTable(const Project& project, const SpectrumRequest& request,
                             const SpectrumPhaseKey& key, SpectrumPhaseTable& table,
                             long long maxFactors) {
    const int K = request.intervals;
    const int S = request.spatialMultiple;
    const long long span = static_cast<long long>(key.last) - key.first;
    // With first 10, last 20 and S = 4, the span 10 gives 10 / 4 + 1 = 3 points: 10, 14 and 18.
    const int points = span < 0 ? 0 : static_cast<int>(span / S + 1);
    // Rounds K + 1 energies up to whole groups: K = 100 gives 108 / 8 = 13 groups for 101
    // energies.
    const long long groups = (static_cast<long long>(K) + kPhaseGroup) / kPhaseGroup;
    // Counting at least one point keeps the division below from being by zero.
    const long long perGroup = static_cast<long long>(kPhaseGroup) * std::max(points, 1);
    // Rounds down to whole groups within the bound. With 500 points a group takes 4000 factors, so
    // 1048576 allows 262 groups, or 2096 energies. A negative bound counts as 0 and leaves every
    // energy to the direct sum.
    const long long tabledGroups = std::min(groups, std::max(maxFactors, 0LL) / perGroup);

    table = SpectrumPhaseTable{};  // release the old storage before the new is made
    table.key = key;
    table.points = points;
    // The last group may be padded, so the count stops at K + 1: 13 groups hold 104 places, but
    // only 101 energies for K = 100.
    table.tabledEnergies =
        static_cast<int>(std::min<long long>(tabledGroups * kPhaseGroup, K + 1LL));
    table.waveNumbers.resize(static_cast<std::size_t>(K) + 1);
    table.weights.resize(static_cast<std::size_t>(K) + 1);
    for (int j = 0; j <= K; ++j) {
        table.waveNumbers[j] = SpectrumWaveNumber(project, request, j);
        table.weights[j] = SpectrumWeight(project, request, j);
    }
    table.amplitudeRe.assign(static_cast<std::size_t>(points), 0.0);
    table.amplitudeIm.assign(static_cast<std::size_t>(points), 0.0);
    table.factors.assign(static_cast<std::size_t>(tabledGroups * perGroup * 2), 0.0);
    const double dz = project.dz;
    for (long long g = 0; g < tabledGroups; ++g) {
        for (int p = 0; p < points; ++p) {
            // Points lie next to each other within a group, 16 doubles apiece, so the kernel reads
            // straight through memory. Group 2, point 3 of 500 starts at (2 · 500 + 3) · 16 =
            // 16048.
            double* f = table.factors.data() + (g * points + p) * 2 * kPhaseGroup;
            const long long i = key.first + static_cast<long long>(p) * S;
            for (int l = 0; l < kPhaseGroup; ++l) {
                const long long j = g * kPhaseGroup + l;
                // The negated comparison also skips a NaN energy.
                if (j > K || !(SpectrumEnergy(request, static_cast<int>(j)) >= 0)) {
                    continue;  // no energy, or no wave: factors 0
                }
                // As SpectrumAmplitude computes them.
                const double angle = table.waveNumbers[j] * static_cast<double>(i) * dz;
                f[l] = std::cos(angle);
                // The sign is put into the sine here, so the kernel needs one formula for both
                // directions.
                f[kPhaseGroup + l] = key.sigma * std::sin(angle);
            }
        }
    }
}

bool EnergySpectrumFromTable(const Project& project, const RunState& run,
                             const SpectrumRequest& request, SpectrumPhaseTable& table,
                             std::span<double> values) {
    const int K = request.intervals;
    const int S = request.spatialMultiple;
    if (K < 1 || S < 1 || values.size() < static_cast<std::size_t>(K) + 1) {
        return false;
    }
    const Complex* psi = wavefunctionOf(run);
    const std::optional<SpectrumPhaseKey> current = SpectrumPhaseKeyFor(project, run, request);
    if (psi == nullptr || !current) {
        return false;
    }
    // The key is worked out afresh from the present grid and request, so a table left from before
    // a change is not used for its factors.
    if (!(*current == table.key)) {
        return EnergySpectrum(project, run, request, values);  // a table of other parameters
    }
    const SpectrumPhaseKey& key = table.key;
    const int points = table.points;
    // Each summed point's channel sum, added as SpectrumAmplitude adds it.
    for (int p = 0; p < points; ++p) {
        const long long i = key.first + static_cast<long long>(p) * S;
        // Point 5 has its channels at 13, 14 and 15. The matching key keeps i within 1..N, and the
        // size check on psi1 covers the last point's third channel at 3N.
        const int at = 3 * (static_cast<int>(i) - 1) + 1;
        const Complex amp = psi[at] + psi[at + 1] + psi[at + 2];
        table.amplitudeRe[p] = amp.real();
        table.amplitudeIm[p] = amp.imag();
    }
    // The AVX2 kernel exists on x86-64 only; elsewhere the best unit is the portable one.
    [[maybe_unused]] const bool avx2 = lanes::BestVectorUnit() != lanes::VectorUnit::sse2;
    const double s2 = static_cast<double>(S) * static_cast<double>(S);
    double sumRe[kPhaseGroup];
    double sumIm[kPhaseGroup];
    for (int g = 0; g * kPhaseGroup < table.tabledEnergies; ++g) {
        const double* factors =
            table.factors.data() + static_cast<long long>(g) * points * 2 * kPhaseGroup;
#if defined(__x86_64__)
        if (avx2) {
            sumGroupAvx2(factors, table.amplitudeRe.data(), table.amplitudeIm.data(), points, sumRe,
                         sumIm);
        } else {
            sumGroupSse2(factors, table.amplitudeRe.data(), table.amplitudeIm.data(), points, sumRe,
                         sumIm);
        }
#else
        sumGroupSse2(factors, table.amplitudeRe.data(), table.amplitudeIm.data(), points, sumRe,
                     sumIm);
#endif
        for (int l = 0; l < kPhaseGroup; ++l) {
            const int j = g * kPhaseGroup + l;
            // The padding lanes of the last group have no place in values: for K = 100, group 12
            // spans 96..103 and stops after 100.
            if (j > K) {
                break;
            }
            values[j] = SpectrumEnergy(request, j) >= 0
                            ? spectrumValue({sumRe[l], sumIm[l]}, s2, table.weights[j])
                            : 0.0;
        }
    }
    // The energies beyond the table: their cosines and sines now.
    for (int j = table.tabledEnergies; j <= K; ++j) {
        if (!(SpectrumEnergy(request, j) >= 0)) {
            values[j] = 0;
            continue;
        }
        const Complex a = SpectrumAmplitude(psi, key.first, key.last, S, key.sigma,
                                            table.waveNumbers[j], project.dz);
        values[j] = spectrumValue(a, s2, table.weights[j]);
    }
    return true;
}

SpectrumPhaseTable& PhaseTableFor(SpectrumPhaseTables& tables, const Project& project,
                                  const SpectrumRequest& request, const SpectrumPhaseKey& key) {
    for (SpectrumPhaseTable& table : tables.tables) {
        if (table.key == key) {
            table.wanted = true;
            return table;
        }
    }
    // Growing the vector may move the tables already in it, which is why an earlier reference does
    // not survive this call.
    SpectrumPhaseTable& table = tables.tables.emplace_back();
    BuildSpectrumPhaseTable(project, request, key, table);
    table.wanted = true;
    return table;
}

// For a graph that still needs its table but does not compute from it at this feed; without the
// mark the next release would drop the table and it would have to be rebuilt.
void KeepPhaseTable(SpectrumPhaseTables& tables, const SpectrumPhaseKey& key) {
    for (SpectrumPhaseTable& table : tables.tables) {
        if (table.key == key) {
            table.wanted = true;
        }
    }
}

// Call it after every graph of a feed has marked its table. Clearing the marks of the survivors
// makes each table earn its place again before the next call.
void ReleaseUnwantedPhaseTables(SpectrumPhaseTables& tables) {
    std::erase_if(tables.tables, [](const SpectrumPhaseTable& table) { return !table.wanted; });
    for (SpectrumPhaseTable& table : tables.tables) {
        table.wanted = false;
    }
}
