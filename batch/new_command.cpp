/*
 * Makes a project by driving the setup commands without a window. For each step the answers are
 * put into the session's dialogs, the command is run, and `commandPassed` tells whether it was
 * refused, naming the option concerned. The steps run in a fixed order: resolution, structure,
 * packet energy, bias. The first refusal ends the build, and the project is saved after all of
 * them have passed.
 */
#include "batch/new_command.h"

#include "batch/setup_session.h"
#include "setup/bias_resolution_defaults.h"
#include "setup/square_structure.h"
#include "setup/table_pages.h"
#include "setup/triangle_structure.h"
#include "setup/wavepacket_setup.h"

namespace {

Status Build(const CliNew& o, SetupSession& s) {
    // The resolution first: a triangular layout is cut into pieces of the spatial step.
    if (o.dzAng || o.dtFs) {
        // Either value may be missing; both go to the page as optionals.
        s.dialogs.dzAng = o.dzAng;
        s.dialogs.dtFs = o.dtFs;
        SetResolution(s.setup);
        if (Status passed = s.commandPassed("--dz/--dt"); !passed) {
            return passed;
        }
    }
    // Names the layout in messages, as its word, a colon and the count.
    const std::string layout = o.layout + ":" + std::to_string(o.count);
    if (o.count < 1 || o.count > kMaxBarrierCount) {
        return Status::refused(layout + ": the number of barriers or wells is 1 to " +
                               std::to_string(kMaxBarrierCount));
    }
    s.dialogs.barrierCountAnswer = o.count;
    const bool square = o.layout.rfind("square-", 0) == 0;
    // A layout word without "barrier" in it counts as wells, so the words must have been checked
    // before this point.
    const StructureKind kind = o.layout.find("barrier") != std::string::npos
                                   ? StructureKind::Barrier
                                   : StructureKind::Well;
    if (square) {
        BuildSquareStructureN(s.setup, kind);
    } else {
        BuildTriangleStructureN(s.setup, kind);
    }
    if (Status passed = s.commandPassed(layout); !passed) {
        return passed;
    }
    // A command can pass without laying anything out; such a project must not be saved.
    if (!s.project.hasStructure()) {
        return Status::refused(layout + ": no structure was laid out");
    }
    if (o.energyStartEv) {
        s.dialogs.energyStartEv = o.energyStartEv;
        s.dialogs.energyStopEv = o.energyStopEv;
        SetTravelingPacket(s.setup);
        if (Status passed = s.commandPassed("--energy"); !passed) {
            return passed;
        }
    }
    if (o.biasStart) {
        // Step and stop are read without a test: whoever sets `biasStart` must set these two as
        // well.
        s.dialogs.voltage = AppliedVoltageValues{*o.biasStart, *o.biasStep, *o.biasStop};
        SetAppliedVoltage(s.setup);
        if (Status passed = s.commandPassed("--bias"); !passed) {
            return passed;
        }
    }
    return Status::success();
}

}  // namespace

int NewCommand(const CliNew& options, std::ostream& out, std::ostream& err) {
    SetupSession session;
    // One Status carries both steps, so a refused build is never saved.
    Status made = Build(options, session);
    if (made) {
        made = SaveProjectAs(session.project, options.out);
    }
    if (!made) {
        err << "zelmora-cli: " << made.message << "\n";
        return 1;
    }
    out << options.out << ": " << session.project.regionCount << " regions\n";
    return 0;
}
