#pragma once

// Grid, potential and packets filled by hand for the propagation tests: a uniform grid over a
// table of flat regions (leads first and last), the index rules of the grid builder, and a
// Gaussian or localized packet in channel 0.

#include <cmath>
#include <complex>
#include <vector>

#include "engine/run_state.h"
#include "model/project.h"
#include "model/units.h"

struct HandRegion {
    double zAng;         // right edge, Å
    double potentialEv;  // eV
    double massMe;       // me
    double strength;     // interaction strength
};

// Fills N, iS, iE, T, the potential (no bias), masses and strengths and Project.boundaryMass.
inline void fillHandGrid(Project& project, RunState& run, const std::vector<HandRegion>& regions) {
    const double dz = project.dz;
    const int r = static_cast<int>(regions.size());
    auto near = [dz](double zAng) { return static_cast<int>(std::trunc(zAng * 1e-10 / dz + 0.5)); };
    run.gridPoints = near(regions[r - 1].zAng);
    run.transportFirst = static_cast<int>(std::trunc(regions[0].zAng * 1e-10 / dz + 1.5));
    run.transportLast = near(regions[r - 2].zAng);
    run.transportCount = run.transportLast - run.transportFirst + 1;
    const int n = run.gridPoints;
    run.potential.assign(n + 1, 0.0);
    run.transportMass.assign(run.transportCount + 1, 0.0);
    run.transportStrength.assign(run.transportCount + 1, 0.0);
    for (int q = 1; q < r - 1; ++q) {
        for (int i = near(regions[q - 1].zAng) + 1; i <= near(regions[q].zAng); ++i) {
            run.potential[i] = regions[q].potentialEv * constants::kElementaryCharge;
            run.transportMass[i - run.transportFirst + 1] =
                regions[q].massMe * constants::kElectronMass;
            run.transportStrength[i - run.transportFirst + 1] = regions[q].strength;
        }
    }
    for (int i = 1; i < run.transportFirst; ++i) {
        run.potential[i] = regions[0].potentialEv * constants::kElementaryCharge;
    }
    for (int i = run.transportLast + 1; i <= n; ++i) {
        run.potential[i] = regions[r - 1].potentialEv * constants::kElementaryCharge;
    }
    run.effPotential = run.potential;
    project.boundaryMass = regions[0].massMe * constants::kElectronMass;
}

inline void normalise(std::vector<std::complex<double>>& psi) {
    double sum = 0;
    for (std::size_t k = 1; k < psi.size(); ++k) {
        sum += std::norm(psi[k]);
    }
    for (std::size_t k = 1; k < psi.size(); ++k) {
        psi[k] /= std::sqrt(sum);
    }
}

// Right-moving Gaussian exp(−(z − z0)² / (4 s0²)) e^{ikz} in channel 0, k = sqrt(2 mB E) / ħ.
inline std::vector<std::complex<double>> gaussianPacket(const Project& project, const RunState& run,
                                                        double energyEv, double centreAng,
                                                        double widthAng) {
    const double k = constants::pi() *
                     std::sqrt(8 * project.boundaryMass * energyEv * constants::kElementaryCharge) *
                     constants::kInversePlanck;
    const double z0 = centreAng * 1e-10;
    const double s0 = widthAng * 1e-10;
    std::vector<std::complex<double>> psi(3 * run.gridPoints + 1);
    for (int i = 1; i <= run.gridPoints; ++i) {
        const double z = i * project.dz;
        const double g = std::exp(-(z - z0) * (z - z0) / (4 * s0 * s0));
        psi[3 * (i - 1) + 1] = {g * std::cos(k * z), g * std::sin(k * z)};
    }
    normalise(psi);
    return psi;
}

// (1 + i) sin(jπ/M) at points first + j, j = 0..M, channel 0.
inline std::vector<std::complex<double>> sinePacket(const RunState& run, int first, int m) {
    std::vector<std::complex<double>> psi(3 * run.gridPoints + 1);
    for (int j = 0; j <= m; ++j) {
        const double s = std::sin(j * constants::pi() / m);
        psi[3 * (first + j - 1) + 1] = {s, s};
    }
    normalise(psi);
    return psi;
}

inline double probability(const std::vector<std::complex<double>>& psi, int firstPoint,
                          int lastPoint) {
    double sum = 0;
    for (int i = firstPoint; i <= lastPoint; ++i) {
        for (int c = 0; c < 3; ++c) {
            sum += std::norm(psi[3 * (i - 1) + c + 1]);
        }
    }
    return sum;
}
