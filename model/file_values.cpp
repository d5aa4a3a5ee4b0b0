/*
 * Rounds the settings by printing each real with the file's number format and parsing the text
 * again, so no separate rounding rule can drift from the file's. One helper does this round trip
 * and the others supply unit factors or choose fields. The conditions in the main function pick
 * the sections to round. The grid step has to be rounded before the piecewise-linear rows, whose
 * piece lengths are computed from it.
 */
#include "model/file_values.h"

#include <cmath>

#include "model/number_text.h"
#include "model/units.h"
#include "model/word_stream.h"

namespace {

using units::kAngstromToMetres;
using units::kElectronMassesToKilograms;
using units::kEvToJoules;
using units::kFemtosecondsToSeconds;
using units::kJoulesToEv;
using units::kKilogramsToElectronMasses;
using units::kMetresToAngstrom;
using units::kSecondsToFemtoseconds;

// The value a field comes back with: written as `value × written` in six digits, read with the
// reader's own number parser and multiplied by `read`.
void roundAsFile(double& value, double written = 1, double read = 1) {
    // Digits are cut in the file's unit, not in SI: 1.23456789e-9 m is 12.3456789 Å, becomes
    // "12.3457" and returns as about 1.23457e-9 m.
    const double shown = value * written;
    // Tests the product, so a finite value that overflows in the file's unit is also left as it
    // was.
    if (!std::isfinite(shown)) {
        return;
    }
    const std::string text = formatReal(shown);
    WordStream in(text);
    double parsed = 0;
    if (in.readReal(parsed)) {
        value = parsed * read;
    }
}

void roundLength(double& metres) {
    roundAsFile(metres, kMetresToAngstrom, kAngstromToMetres);
}

void roundEnergy(double& joules) {
    roundAsFile(joules, kJoulesToEv, kEvToJoules);
}

// Item 9 of the file: a travelling packet writes centre, width and its energies, a localized
// one its two ends; any other kind writes nothing.
template <typename Energies>
void roundPacket(int kind, double& centre, double& width, Energies energies) {
    // Kinds 0 and 1 use the same two fields for different lengths, so both are rounded alike; only
    // kind 0 goes on to the energies.
    if (kind != 0 && kind != 1) {
        return;
    }
    roundLength(centre);
    roundLength(width);
    if (kind == 0) {
        energies();
    }
}

bool tablesHoldRegionCount(const Project& p) {
    const auto rows = static_cast<std::size_t>(p.regionCount) + 1;
    // The sign test is needed: a count of -1 wraps to 0 rows, which the size tests alone would
    // accept.
    return p.regionCount >= 0 && p.regions.size() >= rows && p.strengths.size() >= rows;
}

void roundLinearRows(Project& p) {
    if (!p.hasLinear() || p.linearRows < 0 ||
        p.linear.size() != static_cast<std::size_t>(p.linearRows) + 1) {
        return;
    }
    // The file holds row 1's start as the boundary length, and every row starts where the one
    // before it ends; the reader rebuilds row 0 and each row's piece length from these.
    double boundary = p.linearRows > 0 ? p.linear[1].zStart : p.linear[0].zEnd;
    // Rounded before it is stored in row 0, because row 1 takes its start from there.
    roundAsFile(boundary);
    p.linear[0] = LinearRow{};
    p.linear[0].zEnd = boundary;
    for (int m = 1; m <= p.linearRows; ++m) {
        LinearRow& row = p.linear[m];
        // Copies the end already rounded, so neighbours meet exactly: if row 1 ends at 123.4567,
        // it becomes 123.457 and row 2 starts at 123.457.
        row.zStart = p.linear[m - 1].zEnd;
        roundAsFile(row.zEnd);
        roundAsFile(row.vStart);
        roundAsFile(row.vEnd);
        roundAsFile(row.mass);
        roundAsFile(row.strength);
        // A sloped segment is cut into pieces one grid step long, 4 Å for 4e-10 m, while a flat
        // one is a single piece. The rounded potentials decide: 0.1 and 0.1000001 both become 0.1,
        // so that segment counts as flat.
        row.pieceLength = row.vStart != row.vEnd ? p.dz * kMetresToAngstrom : row.zEnd - row.zStart;
    }
    roundAsFile(p.boundaryMass, kKilogramsToElectronMasses, kElectronMassesToKilograms);
    roundAsFile(p.leftVolt);
    roundAsFile(p.rightVolt);
}

}  // namespace

void RoundToFileValues(Project& p) {
    roundLength(p.dz);
    roundAsFile(p.dt, kSecondsToFemtoseconds, kFemtosecondsToSeconds);
    roundAsFile(p.voltStart);
    roundAsFile(p.voltStep);
    roundAsFile(p.voltStop);
    roundPacket(p.e1Kind, p.e1Center, p.e1Width, [&p] {
        roundEnergy(p.e1EStart);
        roundEnergy(p.e1EStep);
        roundEnergy(p.e1EStop);
    });
    if (p.problem == ElectronProblem::twoElectron) {
        roundPacket(p.e2Kind, p.e2Center, p.e2Width, [&p] { roundEnergy(p.e2Energy); });
    }
    if (p.problem == ElectronProblem::twoElectron || p.interaction == Interaction::photon) {
        roundAsFile(p.diel);
    }
    Defaults& d = p.defaults;
    // The barrier strength is left out because the project file does not store it.
    for (double* field : {&d.barrierWidth, &d.wellWidth, &d.wellDepth, &d.wellStrength,
                          &d.barrierMass, &d.wellMass, &d.boundary, &d.transport}) {
        roundAsFile(*field);
    }
    if (tablesHoldRegionCount(p)) {
        for (int j = 1; j <= p.regionCount; ++j) {
            Region& r = p.regions[j];
            for (double* field : {&r.z, &r.vStart, &r.vStep, &r.vStop, &r.mass}) {
                roundAsFile(*field);
            }
            RegionStrength& s = p.strengths[j];
            for (double* field : {&s.start, &s.step, &s.stop}) {
                roundAsFile(*field);
            }
        }
    }
    if (p.interaction == Interaction::phonon || p.interaction == Interaction::photon) {
        roundEnergy(p.epStart);
        roundEnergy(p.epStep);
        roundEnergy(p.epStop);
        // Only the field belonging to the chosen source is rounded; the other keeps all its
        // digits.
        roundAsFile(p.interaction == Interaction::phonon ? p.temperature : p.cubeLength);
    }
    // A negative or NaN width enters neither branch and leaves the pulse fields unchanged.
    if (p.pulseWidth > 0) {
        for (double* field :
             {&p.pulseCenterStart, &p.pulseCenterStep, &p.pulseCenterStop, &p.pulseWidth}) {
            roundAsFile(*field);
        }
    } else if (p.pulseWidth == 0) {
        p.pulseCenterStart = p.pulseCenterStep = p.pulseCenterStop = 1;
    }
    roundLinearRows(p);
}
