#include "engine/run/structure_refresh.h"

#include "graphs/graph_commands.h"
#include "graphs/graph_kind.h"
#include "model/file_values.h"

namespace {

constexpr double kRefreshEnergyStep = 1.60217733e-22;     // 0.001 eV, J
constexpr double kRefreshBosonEnergy = 5.7998819346e-21;  // 0.0362 eV, J

// The defaults a refresh fills in; every condition is tested on the values before the refresh.
void ApplyRefreshDefaults(Project& p, RunState& run) {
    const bool centre1Unset = p.e1Center == 0;
    const bool centre2Unset = p.e2Center == 0;
    const bool continuous = p.pulseWidth == 0;
    const bool bosonUnset = p.epStart == 0;
    const bool biasStepUnset = p.voltStep == 0;
    if (centre1Unset) {
        p.e1Center = (p.regions[1].z - 3000) * 1e-10;
    }
    if (centre2Unset) {
        p.e2Center = (p.regions[p.regionCount - 1].z + 3000) * 1e-10;
    }
    p.e1EStep = kRefreshEnergyStep;
    if (continuous) {
        p.pulseCenterStart = p.pulseCenterStep = p.pulseCenterStop = 1;
        run.pulseCenter = 1;
    }
    if (bosonUnset) {
        p.epStart = p.epStop = kRefreshBosonEnergy;
        run.ep = kRefreshBosonEnergy;
        p.epStep = kRefreshEnergyStep;
        p.interaction = Interaction::phonon;
        p.pulseCenterStart = p.pulseCenterStop = 1;
        p.pulseWidth = 0;
        run.pulseCenter = 1;
    }
    if (biasStepUnset) {
        p.voltStep = 1;
    }
}

}  // namespace

int CloseStructureGraphs(EngineContext& c) {
    return CloseGraphs(c.documents, c.hold, c.run.drawEnabled, GraphSweep::EntireStructureGraphs);
}

EngineStatus RefreshEntireStructure(EngineContext& c) {
    Project& p = c.project;
    RunState& run = c.run;
    if (!p.hasStructure() || p.regionCount < 3) {
        return EngineStatus::success();
    }
    // The session holds what its project file will carry, so that a saved project runs exactly
    // as the session does; the defaults below are then filled alike in both.
    RoundToFileValues(p);
    if (EngineStatus s = BuildFirstPotential(c); !s) {
        return s;
    }
    run.effPotential = run.potential;
    ApplyRefreshDefaults(p, run);
    run.energy = p.e1EStart;
    CloseStructureGraphs(c);
    run.graphRequest = RequestCode(DocumentRequest::EntireStructure);
    GraphCommandContext commands = GraphCommands(c);
    NewGraph(commands, DocumentRequest::EntireStructure);
    ReleaseWavefunctions(run);
    return FinishCase(c, run.energy);
}
