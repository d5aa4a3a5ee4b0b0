/*
 * Fills, for one time step, the complex coupling of each transport point as separate real and
 * imaginary tables: the rhs tables at the start of the step, the mat tables negated and at its
 * end. SetCouplings computes the step's phase and pulse envelope once, then scales them point by
 * point with the phonon or photon amplitude. The active and zeroed flags, kept with the tables,
 * tell whether any coupling acts and whether the tables are already cleared.
 */
#include "engine/couplings.h"

#include <cmath>

#include "engine/run_state.h"
#include "model/units.h"

namespace {

void fillZero(CouplingTables& tables, int t) {
    for (std::vector<double>* table :
         {&tables.rhs01Re, &tables.rhs01Im, &tables.rhs02Re, &tables.rhs02Im, &tables.rhs10Re,
          &tables.rhs10Im, &tables.rhs20Re, &tables.rhs20Im, &tables.mat01Re, &tables.mat01Im,
          &tables.mat02Re, &tables.mat02Im, &tables.mat10Re, &tables.mat10Im, &tables.mat20Re,
          &tables.mat20Im}) {
        // Entry 0 is cleared too, although the points are numbered from 1 and the other loops
        // start there.
        for (int j = 0; j <= t; ++j) {
            (*table)[j] = 0;
        }
    }
    tables.active = false;
    tables.zeroed = true;
}

bool anyNonZero(const CouplingTables& tables, int t) {
    for (const std::vector<double>* table :
         {&tables.mat01Re, &tables.mat01Im, &tables.mat02Re, &tables.mat02Im, &tables.mat10Re,
          &tables.mat10Im, &tables.mat20Re, &tables.mat20Im, &tables.rhs01Re, &tables.rhs01Im,
          &tables.rhs02Re, &tables.rhs02Im, &tables.rhs10Re, &tables.rhs10Im, &tables.rhs20Re,
          &tables.rhs20Im}) {
        for (int j = 1; j <= t; ++j) {
            // NaN compares unequal to 0, so a table holding one counts as non-zero; a negative
            // zero does not.
            if ((*table)[j] != 0) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void SetCouplings(Project& project, RunState& run) {
    AllocateSolverStorage(run);
    CouplingTables& tables = run.solver.couplings;
    const int t = run.transportCount;
    const Interaction interaction = project.interaction;
    if (interaction != Interaction::phonon && interaction != Interaction::photon) {
        // Without an interaction the tables are cleared once, and later steps return at once.
        if (!tables.zeroed) {
            fillZero(tables, t);
        }
        return;
    }

    const double pi = constants::pi();
    const int n = run.step;
    // Integer division: steps 6 and 7 of the two-electron problem both give n′ = 3 and so the same
    // phases.
    const int nPrime = project.problem == ElectronProblem::twoElectron ? n / 2 : n;
    const double dt = project.dt;
    const double dz = project.dz;

    double envelope = 1;  // G: continuous scattering
    // A Gaussian in time with the width in fs: one width from the centre it is exp(−1/2) ≈ 0.61.
    // It is taken at τ only and scales both the rhs and the mat tables.
    if (project.pulseWidth > 0.05) {
        const double fromCentre =
            nPrime * dt * units::kSecondsToFemtoseconds - run.pulseCenter;  // fs
        envelope =
            std::exp(-(fromCentre * fromCentre) / (2 * project.pulseWidth * project.pulseWidth));
    }
    const double omega = run.ep * pi * constants::kTwoOverPlanck;
    const double theta0 = nPrime * dt * omega;
    const double theta1 = (nPrime + 1) * dt * omega;
    const double cos0 = std::cos(theta0);
    const double sin0 = std::sin(theta0);
    const double cos1 = std::cos(theta1);
    const double sin1 = std::sin(theta1);
    const std::vector<double>& strength = run.transportStrength;

    if (interaction == Interaction::phonon) {
        // Phonons: Bose–Einstein occupation of ħω; a temperature of 0 K leaves emission only.
        const double occupation =
            1 / (std::exp(omega * constants::kPlanck /
                          (project.temperature * pi * constants::kTwoBoltzmann)) -
                 1);
        // The factor s is the one that multiplies the potential in the Crank–Nicolson diagonal, so
        // couplings and potential enter the equations on the same scale.
        const double k = dz * constants::kInversePlanck * dz * omega * pi *
                         constants::kTwoElectronMasses;  // s ħω
        // With an occupation of 1, absorption is k and emission √2 k; with 0, absorption vanishes
        // and emission is k.
        const double absorption = std::sqrt(occupation) * k;
        const double emission = std::sqrt(occupation + 1) * k;
        for (int j = 1; j <= t; ++j) {
            const double g = std::sqrt(envelope * strength[j]);
            const double ga = g * absorption;
            const double gb = g * emission;
            // P01 = gA e^{iωt}, P10 = gA e^{−iωt}, P02 = gB e^{−iωt}, P20 = gB e^{iωt}.
            tables.rhs01Re[j] = ga * cos0;
            tables.rhs01Im[j] = ga * sin0;
            tables.rhs10Re[j] = ga * cos0;
            tables.rhs10Im[j] = -(ga * sin0);
            tables.rhs02Re[j] = gb * cos0;
            tables.rhs02Im[j] = -(gb * sin0);
            tables.rhs20Re[j] = gb * cos0;
            tables.rhs20Im[j] = gb * sin0;
            // The matrix side takes −P with the phase one dt later. P10 stays the conjugate of
            // P01, and P20 of P02, on both sides, which keeps the coupling Hermitian.
            tables.mat01Re[j] = -(ga * cos1);
            tables.mat01Im[j] = -(ga * sin1);
            tables.mat10Re[j] = -(ga * cos1);
            tables.mat10Im[j] = ga * sin1;
            tables.mat02Re[j] = -(gb * cos1);
            tables.mat02Im[j] = gb * sin1;
            tables.mat20Re[j] = -(gb * cos1);
            tables.mat20Im[j] = -(gb * sin1);
        }
    } else {
        // Photons: the dipole energy e F z of the point (z from the middle of the transport
        // region) times s, with F the field of one photon in the interaction cube.
        const double cube = project.cubeLength;  // Å
        // The 2e-30 joins the 2 of ħω / (2 ε V) with the conversion of the cube's volume from Å³
        // to m³.
        const double field = std::sqrt(
            run.ep / (project.diel * constants::kVacuumPermittivity * cube * cube * cube * 2e-30));
        // Integer division picks a grid point as the origin: points 10 to 15 give middle 12 and
        // offsets −2 to 3. The dipole is 0 there and changes sign across it.
        const int middle = (run.transportFirst + run.transportLast) / 2;
        for (int j = 1; j <= t; ++j) {
            const int i = run.transportFirst + j - 1;
            const double dipole = (i - middle) * field * constants::kElementaryCharge * dz * dz *
                                  dz * pi * pi * constants::kFourElectronMasses *
                                  constants::kInversePlanck * constants::kInversePlanck;
            const double a = dipole * std::sqrt(envelope * strength[j]);
            // Strength acts as the photon number: at 0, absorption vanishes while emission keeps
            // the full dipole times the root of the envelope.
            const double bb = dipole * std::sqrt((strength[j] + 1) * envelope);
            // P01 = −i a e^{iωt}, P10 = i a e^{−iωt}, P02 = i b e^{−iωt}, P20 = −i b e^{iωt}.
            tables.rhs01Re[j] = a * sin0;
            tables.rhs01Im[j] = -(a * cos0);
            tables.rhs10Re[j] = a * sin0;
            tables.rhs10Im[j] = a * cos0;
            tables.rhs02Re[j] = bb * sin0;
            tables.rhs02Im[j] = bb * cos0;
            tables.rhs20Re[j] = bb * sin0;
            tables.rhs20Im[j] = -(bb * cos0);
            tables.mat01Re[j] = -(a * sin1);
            tables.mat01Im[j] = a * cos1;
            tables.mat10Re[j] = -(a * sin1);
            tables.mat10Im[j] = -(a * cos1);
            tables.mat02Re[j] = -(bb * sin1);
            tables.mat02Im[j] = -(bb * cos1);
            tables.mat20Re[j] = -(bb * sin1);
            tables.mat20Im[j] = bb * cos1;
        }
    }
    // Judged from the finished tables, so zero strengths or a fully decayed envelope also switch
    // the coupling off for this step.
    tables.active = anyNonZero(tables, t);
    tables.zeroed = !tables.active;
}

bool CouplingsVanishAtEveryStep(Project& project, RunState& shared) {
    const int step = shared.step;
    if (project.interaction != Interaction::phonon && project.interaction != Interaction::photon) {
        return true;
    }
    if (project.interaction != Interaction::phonon) {
        return false;  // photons: emission couples even at strength 0
    }
    for (int j = 1; j <= shared.transportCount; ++j) {
        if (shared.transportStrength[j] != 0) {
            return false;
        }
    }
    // With every strength 0, one step can stand for all, since only the envelope and the phases
    // change with the step. An infinite occupation times the zero strength gives NaN, which marks
    // the tables active and makes the answer false. SetCouplings reads the step from the run
    // state, so it is set to 0 and then put back.
    shared.step = 0;
    SetCouplings(project, shared);
    shared.step = step;
    return !shared.solver.couplings.active;
}
