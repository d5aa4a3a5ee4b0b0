#include "engine/two_electron.h"

#include <string>

#include "engine/crank_nicolson.h"
#include "engine/run_state.h"
#include "model/units.h"

namespace {

// weight × e × Σ |ψ|² over the three channels of every point of each block.
void blockCharges(const std::vector<std::complex<double>>& psi, int blockSize, int blocks,
                  double weight, std::vector<double>& charge) {
    const double scale = weight * constants::kElementaryCharge;
    for (int u = 1; u <= blocks; ++u) {
        double sum = 0;
        const int first = 3 * (u - 1) * blockSize + 1;
        const int last = 3 * u * blockSize;
        for (int k = first; k <= last; ++k) {
            sum += psi[k].real() * psi[k].real() + psi[k].imag() * psi[k].imag();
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
    blockCharges(moving, m, blocks, firstMoves ? 1.0 : secondWeight, solver.blockMoving);
    blockCharges(other, m, blocks, firstMoves ? secondWeight : 1.0, solver.blockOther);

    // Vee[u] = (ρ_move[u] + ρ_other[u]) Σ_{v≠u} ρ_other[v] / |u − v| / (M ε dz π 4ε0).
    const double coulomb =
        1 / (m * project.diel * project.dz * constants::pi() * constants::kFourVacuumPermittivity);
    BlockCoulombSums(solver.coulomb, solver.blockOther.data(), solver.blockPotential.data());
    for (int u = 1; u <= blocks; ++u) {
        solver.blockPotential[u] =
            (solver.blockMoving[u] + solver.blockOther[u]) * solver.blockPotential[u] * coulomb;
    }

    // Blocks 1..nb − 1 take their own value; the last block and the remainder take Vee[nb].
    const std::vector<double>& potential = run.potential;
    std::vector<double>& effective = run.effPotential;
    const int lastBlockStart = (blocks - 1) * m + 1;
    for (int u = 1; u < blocks; ++u) {
        const double vee = solver.blockPotential[u];
        for (int i = (u - 1) * m + 1; i <= u * m; ++i) {
            effective[i] = potential[i] + vee;
        }
    }
    for (int i = lastBlockStart; i <= n; ++i) {
        effective[i] = potential[i] + solver.blockPotential[blocks];
    }

    ComputeDiagonalAndFactors(run, effective);
    return EngineStatus::success();
}
