#pragma once

// The pieces of one energy's transfer recurrence that the one-energy path (ScatterAtWaveNumber)
// and the path of many energies side by side (transmission_batch.cpp) share, so that both start
// from the same values and turn the recurrence's last amplitudes into T and R with the same
// operations: the two give the same bits.

#include <cmath>
#include <complex>

#include "engine/transmission.h"

namespace transmission_recurrence {

// Carried amplitudes are scaled down by 2^kRescaleBits once |re| + |im| passes 2^kRescaleBits,
// so that a thick barrier never overflows them; the ratios and phases are unchanged.
constexpr int kRescaleBits = 300;
inline double RescaleAbove() {
    return std::ldexp(1.0, kRescaleBits);
}
inline double RescaleFactor() {
    return std::ldexp(1.0, -kRescaleBits);
}

// The incident wave of lattice wave number θ (0 < θ < π) and the outgoing lead's wave at the
// same energy, where the recurrence starts: ψ(C − 1) = 1, ψ(C) = outward.
struct IncidentWave {
    double theta = 0;
    double sinTheta = 0;
    double cosTheta = 0;
    double scaledEnergy = 0;  // sE = sV_in + 2 a0 (1 − cos θ)
    double outgoingCos = 0;   // cos θ' of the outgoing lead
    bool travels = false;     // the outgoing lead carries a wave
    double sinOut = 0;
    std::complex<double> outward;
};

IncidentWave IncidentWaveAt(const StationaryLattice& lattice, double theta);

// The phase's first term, the outgoing lead's own arg(ψ(C)/ψ(C − 1)).
double OutgoingPhase(const IncidentWave& wave);

// T and R from the recurrence's last two amplitudes here = ψ(−1), next = ψ(0) (scaled down by
// 2^exponent), with `phase` when it was summed (else NaN is given).
Scattering ScatteringAtEnds(const IncidentWave& wave, double hereRe, double hereIm, double nextRe,
                            double nextIm, int exponent, bool withPhase, double phase);

}  // namespace transmission_recurrence
