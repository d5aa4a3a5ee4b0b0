/*
 * Lets the user edit the wave packets of the two electrons. The project holds lengths in metres
 * and energies in joules, while the dialogs show ångströms and electronvolts, so values are
 * converted on the way out and back. Each command sets the packet kind first, stores what was
 * entered if the dialog was accepted, and ends with the refresh, which also runs after a cancel.
 * Only the traveling packet is checked for faults and put back when it has one.
 */
#include "setup/wavepacket_setup.h"

#include "model/units.h"

namespace {

using units::kAngstromToMetres;
using units::kEvToJoules;
using units::kJoulesToEv;
using units::kMetresToAngstrom;

// The centre shown for a centre of 0: 3000 Å left of the end of region 1.
double shownCenterAng(const Project& project) {
    if (project.e1Center != 0) {
        return project.e1Center * kMetresToAngstrom;
    }
    const double regionOneEnd = project.regions.size() > 1 ? project.regions[1].z : 0;
    return regionOneEnd - 3000;
}

// The comparisons are negated so that NaN counts as a fault too.
int countTravelingFaults(const Project& p) {
    int faults = 0;
    faults += !(p.e1Center > 0);
    faults += !(p.e1Width > 0);
    faults += p.e1EStep == 0;
    // Divides only once the step is known not to be 0. The step must lead from start to stop: 0.5
    // to 0.1 eV by -0.1 gives 4 and passes, by +0.1 gives -4 and is a fault.
    if (faults == 0) {
        faults += (p.e1EStop - p.e1EStart) / p.e1EStep < 0;
    }
    faults += p.e1EStart < 0;
    return faults;
}

}  // namespace

void SetTravelingPacket(SetupContext& context) {
    Project& p = context.project;
    p.e1Kind = 0;
    const TravelingPacketValues shown{shownCenterAng(p),        p.e1Width * kMetresToAngstrom,
                                      p.e1EStart * kJoulesToEv, p.e1EStep * kJoulesToEv,
                                      p.e1EStop * kJoulesToEv,  p.e1Dir};
    // What a fault puts back; a centre of 0 comes back as the centre shown for it.
    struct {
        double width, eStart, eStep, eStop;
    } const before{p.e1Width, p.e1EStart, p.e1EStep, p.e1EStop};
    const double rememberedCenter =
        p.e1Center != 0 ? p.e1Center : shown.centerAng * kAngstromToMetres;
    if (const auto entered = context.dialogs.travelingPacket(shown)) {
        p.e1Center = entered->centerAng * kAngstromToMetres;
        p.e1Width = entered->widthAng * kAngstromToMetres;
        p.e1EStart = entered->eStartEv * kEvToJoules;
        p.e1EStep = entered->eStepEv * kEvToJoules;
        p.e1EStop = entered->eStopEv * kEvToJoules;
        p.e1Dir = entered->direction;
        context.run.energy = p.e1EStart;
    }
    // A single energy needs no step, but a step of 0 would count as a fault below; 1 eV makes the
    // quotient 0 / 1 = 0. This has to come before the check.
    if (p.e1EStart == p.e1EStop) {
        p.e1EStep = 1 * kEvToJoules;
    }
    if (countTravelingFaults(p) > 0) {
        context.dialogs.message("Please set the Wavepacket settings again");
        p.e1Center = rememberedCenter;
        p.e1Width = before.width;
        p.e1EStart = before.eStart;
        p.e1EStep = before.eStep;
        p.e1EStop = before.eStop;
    }
    runRefresh(context);
}

// For this kind e1Width and e1Center hold the null points z1 and z2, not a width and a centre, so
// their meaning depends on e1Kind.
void SetLocalizedPacket(SetupContext& context) {
    Project& p = context.project;
    p.e1Kind = 1;
    const LocalizedPacketValues shown{p.e1Width * kMetresToAngstrom,
                                      p.e1Center * kMetresToAngstrom};
    if (const auto entered = context.dialogs.localizedPacket(shown)) {
        p.e1Width = entered->z1Ang * kAngstromToMetres;
        p.e1Center = entered->z2Ang * kAngstromToMetres;
        // Start and stop are equal, so the energy sweep has the single value 1 eV.
        p.e1EStart = p.e1EStep = p.e1EStop = 1 * kEvToJoules;
        context.run.energy = p.e1EStart;
    }
    runRefresh(context);
}

// Works on the e2 fields alone and, unlike the electron 1 commands, leaves run.energy as it is.
void SetElectron2Packet(SetupContext& context) {
    Project& p = context.project;
    p.e2Kind = 1;
    const LocalizedPacketValues shown{p.e2Width * kMetresToAngstrom,
                                      p.e2Center * kMetresToAngstrom};
    if (const auto entered = context.dialogs.localizedPacket(shown)) {
        p.e2Width = entered->z1Ang * kAngstromToMetres;
        p.e2Center = entered->z2Ang * kAngstromToMetres;
        p.e2Energy = 1 * kEvToJoules;
    }
    runRefresh(context);
}
