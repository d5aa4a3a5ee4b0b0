#include "engine/two_electron.h"

#include <string>
#include <utility>

#include "engine/crank_nicolson.h"
#include "engine/run_state.h"
#include "model/units.h"

namespace {

// weight × e × Σ |ψ|² over the three channels of every point of each block; with
// `channelZeroOnly` channels 1 and 2 are known to be 0 and are not read. Independent partial sums
// (per channel, or per even and odd point) keep the additions from waiting on each other.
void blockCharges(const std::vector<std::complex<double>>& psi, int blockSize, int blocks,
                  double weight, bool channelZeroOnly, std::vector<double>& charge) {
    const double scale = weight * constants::kElementaryCharge;
    const std::complex<double>* amplitudes = psi.data();
    for (int u = 1; u <= blocks; ++u) {
        const int first = (u - 1) * blockSize + 1;
        const int last = u * blockSize;
        double sum = 0;
        if (channelZeroOnly) {
            double even = 0;
            double odd = 0;
            int i = first;
            for (; i + 1 <= last; i += 2) {
                const std::complex<double> a = amplitudes[3 * (i - 1) + 1];
                const std::complex<double> b = amplitudes[3 * i + 1];
                even += a.real() * a.real() + a.imag() * a.imag();
                odd += b.real() * b.real() + b.imag() * b.imag();
            }
            if (i == last) {
                const std::complex<double> a = amplitudes[3 * (i - 1) + 1];
                even += a.real() * a.real() + a.imag() * a.imag();
            }
            sum = even + odd;
        } else {
            double channel[3] = {0, 0, 0};
            for (int i = first; i <= last; ++i) {
                for (int c = 0; c < 3; ++c) {
                    const std::complex<double> a = amplitudes[3 * (i - 1) + 1 + c];
                    channel[c] += a.real() * a.real() + a.imag() * a.imag();
                }
            }
            sum = channel[0] + channel[1] + channel[2];
        }
        charge[u] = scale * sum;
    }
}

}  // namespace

EngineStatus CheckTwoElectronBlocks(const Project& project, const RunState& run) {
    const int m = project.eeMultiple;
    if (m < 1 || m > run.gridPoints) {
        return EngineStatus::refused("The electron-electron block size (" + std::to_string(m) +
                                     " grid steps) must be at least 1 and at most the number of "
                                     "grid points (" +
                                     std::to_string(run.gridPoints) + ").");
    }
    return EngineStatus::success();
}

EngineStatus PrepareTwoElectronStep(Project& project, RunState& run) {
    if (EngineStatus status = CheckTwoElectronBlocks(project, run); !status) {
        return status;
    }
    const int n = run.gridPoints;
    const int m = project.eeMultiple;
    const int blocks = n / m;
    AllocateSolverStorage(run, blocks);
    SolverStorage& solver = run.solver;

    const bool firstMoves = run.step % 2 == 0;
    solver.movingElectron = firstMoves ? 1 : 2;
    const double secondWeight = project.localizedElectrons;
    const std::vector<std::complex<double>>& moving = firstMoves ? run.psi1 : run.psi2;
    const std::vector<std::complex<double>>& other = firstMoves ? run.psi2 : run.psi1;
    const bool movingZeroOnly = solver.sideChannelsZero[firstMoves ? 0 : 1];
    const bool otherZeroOnly = solver.sideChannelsZero[firstMoves ? 1 : 0];
    // The moving electron stayed at the previous step, whose preparation summed its charges as
    // the other electron's (with the same weight and the same channels): those are taken over
    // when that step came right before this one.
    if (run.step >= 1 && solver.otherChargesStep == run.step - 1) {
        std::swap(solver.blockMoving, solver.blockOther);
    } else {
        blockCharges(moving, m, blocks, firstMoves ? 1.0 : secondWeight, movingZeroOnly,
                     solver.blockMoving);
    }
    blockCharges(other, m, blocks, firstMoves ? secondWeight : 1.0, otherZeroOnly,
                 solver.blockOther);
    solver.otherChargesStep = run.step;

    // Vee[u] = (ρ_move[u] + ρ_other[u]) Σ_{v≠u} ρ_other[v] / |u − v| / (M ε dz π 4ε0).
    const double coulomb =
        1 / (m * project.diel * project.dz * constants::pi() * constants::kFourVacuumPermittivity);
    BlockCoulombSums(solver.coulomb, solver.blockOther.data(), solver.blockPotential.data());
    for (int u = 1; u <= blocks; ++u) {
        solver.blockPotential[u] =
            (solver.blockMoving[u] + solver.blockOther[u]) * solver.blockPotential[u] * coulomb;
    }

    // Blocks 1..nb − 1 take their own value; the last block and the remainder take Vee[nb]. The
    // diagonal of each point is made in the same pass.
    const double* potential = run.potential.data();
    double* effective = run.effPotential.data();
    double* d = solver.diagonal.data();
    const double* b = solver.link.data();
    const double s = solver.s;
    const int lastBlockStart = (blocks - 1) * m + 1;
    for (int u = 1; u < blocks; ++u) {
        const double vee = solver.blockPotential[u];
        for (int i = (u - 1) * m + 1; i <= u * m; ++i) {
            effective[i] = potential[i] + vee;
            d[i] = -s * effective[i] - b[i - 1] - b[i];
        }
    }
    for (int i = lastBlockStart; i <= n; ++i) {
        effective[i] = potential[i] + solver.blockPotential[blocks];
        d[i] = -s * effective[i] - b[i - 1] - b[i];
    }

    // β is left to the coupled step, which fills it when stale: most two-electron steps sweep
    // channel 0 alone and never read it.
    solver.deferLeadRhsFactor = true;
    ComputeFactorsOfDiagonal(run);
    solver.deferLeadRhsFactor = false;
    return EngineStatus::success();
}
