#include "batch/new_command.h"

#include "batch/setup_session.h"
#include "setup/bias_resolution_defaults.h"
#include "setup/square_structure.h"
#include "setup/table_pages.h"
#include "setup/triangle_structure.h"
#include "setup/wavepacket_setup.h"

namespace {

bool Build(const CliNew& o, SetupSession& s, std::string& error) {
    // The resolution first: a triangular layout is cut into pieces of the spatial step.
    if (o.dzAng || o.dtFs) {
        s.dialogs.dzAng = o.dzAng;
        s.dialogs.dtFs = o.dtFs;
        SetResolution(s.setup);
        if (!s.commandPassed("--dz/--dt", error)) {
            return false;
        }
    }
    const std::string layout = o.layout + ":" + std::to_string(o.count);
    if (o.count < 1 || o.count > kMaxBarrierCount) {
        error = layout + ": the number of barriers or wells is 1 to " +
                std::to_string(kMaxBarrierCount);
        return false;
    }
    s.dialogs.barrierCountAnswer = o.count;
    const bool square = o.layout.rfind("square-", 0) == 0;
    const StructureKind kind = o.layout.find("barrier") != std::string::npos
                                   ? StructureKind::Barrier
                                   : StructureKind::Well;
    if (square) {
        BuildSquareStructureN(s.setup, kind);
    } else {
        BuildTriangleStructureN(s.setup, kind);
    }
    if (!s.commandPassed(layout, error)) {
        return false;
    }
    if (!s.project.hasStructure()) {
        error = layout + ": no structure was laid out";
        return false;
    }
    if (o.energyStartEv) {
        s.dialogs.energyStartEv = o.energyStartEv;
        s.dialogs.energyStopEv = o.energyStopEv;
        SetTravelingPacket(s.setup);
        if (!s.commandPassed("--energy", error)) {
            return false;
        }
    }
    if (o.biasStart) {
        s.dialogs.voltage = AppliedVoltageValues{*o.biasStart, *o.biasStep, *o.biasStop};
        SetAppliedVoltage(s.setup);
        if (!s.commandPassed("--bias", error)) {
            return false;
        }
    }
    return true;
}

}  // namespace

int NewCommand(const CliNew& options, std::ostream& out, std::ostream& err) {
    SetupSession session;
    std::string error;
    if (!Build(options, session, error) || !SaveProjectAs(session.project, options.out, error)) {
        err << "zelmora-cli: " << error << "\n";
        return 1;
    }
    out << options.out << ": " << session.project.regionCount << " regions\n";
    return 0;
}
