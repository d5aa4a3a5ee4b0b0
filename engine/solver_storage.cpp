/*
 * Brings the solver's arrays to the lengths that the grid and block size in use call for, and
 * leaves them alone while those stay the same. The run state must already hold its point counts.
 * The grid arrays come first, because SizeCoupledStorage reads the counts just recorded in the
 * solver; the block arrays are judged on their own count.
 */
#include "engine/solver_storage.h"

#include "engine/lane_channel_zero.h"
#include "engine/run_state.h"

namespace {

template <typename T>
void resizeFresh(std::vector<T>& array, std::size_t size) {
    // An array of the right length keeps its contents; zeros are written only when the length
    // changes.
    if (array.size() == size) {
        return;
    }
    // Assigning alone could hold the old and the new memory together while growing; the swap gives
    // the old back first.
    std::vector<T>().swap(array);
    array.assign(size, T{});
}

void sizeCouplingTables(CouplingTables& tables, std::size_t size) {
    for (std::vector<double>* table :
         {&tables.rhs01Re, &tables.rhs01Im, &tables.rhs02Re, &tables.rhs02Im, &tables.rhs10Re,
          &tables.rhs10Im, &tables.rhs20Re, &tables.rhs20Im, &tables.mat01Re, &tables.mat01Im,
          &tables.mat02Re, &tables.mat02Im, &tables.mat10Re, &tables.mat10Im, &tables.mat20Re,
          &tables.mat20Im}) {
        resizeFresh(*table, size);
    }
    tables.active = false;
    tables.zeroed = true;
}

}  // namespace

void AllocateSolverStorage(RunState& run, int blockCount, bool coupledSteps) {
    SolverStorage& solver = run.solver;
    const int n = run.gridPoints;
    const int t = run.transportCount;
    // The empty-link test catches storage never sized, whose zero counts would match a grid of 0
    // points. On an unchanged grid coupledSteps has no effect here.
    if (solver.gridPoints != n || solver.transportCount != t || solver.link.empty()) {
        resizeFresh(solver.link, n + 1);
        resizeFresh(solver.diagonal, n + 1);
        resizeFresh(solver.inversePivot, n + 1);
        resizeFresh(solver.chainFactor, n + 1);
        resizeFresh(solver.backFactor, n + 1);
        resizeFresh(solver.transportInverse, 36 * (t + 1));
        sizeCouplingTables(solver.couplings, t + 1);
        solver.gridPoints = n;
        solver.transportCount = t;
        SizeCoupledStorage(run, coupledSteps);
    }
    if (blockCount > 0 && solver.blockCount != blockCount) {
        resizeFresh(solver.blockMoving, blockCount + 1);
        resizeFresh(solver.blockOther, blockCount + 1);
        resizeFresh(solver.blockPotential, blockCount + 1);
        PrepareBlockCoulomb(blockCount, solver.coulomb);
        solver.blockCount = blockCount;
        // blockOther has just been replaced, so no step may take its charges from it any more.
        solver.otherChargesStep = SolverStorage::kNoChargesStep;
    }
}

void SizeCoupledStorage(RunState& run, bool coupledSteps) {
    SolverStorage& solver = run.solver;
    const std::size_t n = static_cast<std::size_t>(solver.gridPoints);
    if (coupledSteps) {
        if (solver.leadRhsFactor.size() != n + 1) {
            resizeFresh(solver.leadRhsFactor, n + 1);
            // The new factors are zeros and must be filled before a coupled step reads them.
            solver.leadRhsFactorStale = true;
        }
        resizeFresh(solver.work, 3 * n + 1);
    } else {
        std::vector<std::complex<double>>().swap(solver.leadRhsFactor);
        solver.leadRhsFactorStale = true;
        resizeFresh(solver.work, ChannelZeroWorkSize(solver.gridPoints));
    }
}

void FreeSolverStorage(RunState& run) {
    run.solver = SolverStorage{};
}
