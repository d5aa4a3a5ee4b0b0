// Rounding a session's settings to the values its project file gives back.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "model/file_values.h"
#include "model/project_file.h"

namespace {

// Every field of the project, reals with all their digits, one per line, so that a difference
// names its field.
std::string everyField(const Project& p) {
    // The two sides of a comparison are built in the same fixed order, so equal texts mean equal
    // projects. A new field of Project has to be added here too, or a difference in it goes
    // unnoticed.
    std::string out;
    const auto real = [&out](const char* name, double v) {
        char text[64];
        // Seventeen significant digits tell any two different doubles apart, so the comparison has
        // no tolerance.
        std::snprintf(text, sizeof text, "%.17g", v);
        out += std::string(name) + " " + text + "\n";
    };
    const auto integer = [&out](const char* name, long long v) {
        out += std::string(name) + " " + std::to_string(v) + "\n";
    };
    out += "title " + p.title + "\nnote " + p.note + "\n";
    real("dz", p.dz);
    real("dt", p.dt);
    real("voltStart", p.voltStart);
    real("voltStep", p.voltStep);
    real("voltStop", p.voltStop);
    integer("regionCount", p.regionCount);
    integer("problem", static_cast<int>(p.problem));
    integer("e1Kind", p.e1Kind);
    integer("e1Dir", p.e1Dir);
    real("e1Center", p.e1Center);
    real("e1Width", p.e1Width);
    real("e1EStart", p.e1EStart);
    real("e1EStep", p.e1EStep);
    real("e1EStop", p.e1EStop);
    integer("e2Kind", p.e2Kind);
    integer("e2Dir", p.e2Dir);
    real("e2Center", p.e2Center);
    real("e2Width", p.e2Width);
    real("e2Energy", p.e2Energy);
    integer("eeMultiple", p.eeMultiple);
    real("diel", p.diel);
    integer("localizedElectrons", p.localizedElectrons);
    const Defaults& d = p.defaults;
    real("barrierWidth", d.barrierWidth);
    real("wellWidth", d.wellWidth);
    real("wellDepth", d.wellDepth);
    real("wellStrength", d.wellStrength);
    real("barrierStrength", d.barrierStrength);
    real("barrierMass", d.barrierMass);
    real("wellMass", d.wellMass);
    real("boundary", d.boundary);
    real("transport", d.transport);
    // Row 0 is included, although the tests fill regions from row 1. The name gives only the row;
    // the order z, vStart, vStep, vStop, mass tells which value differs.
    for (std::size_t j = 0; j < p.regions.size(); ++j) {
        const Region& r = p.regions[j];
        for (double v : {r.z, r.vStart, r.vStep, r.vStop, r.mass}) {
            real(("region " + std::to_string(j)).c_str(), v);
        }
    }
    integer("interaction", static_cast<int>(p.interaction));
    real("epStart", p.epStart);
    real("epStep", p.epStep);
    real("epStop", p.epStop);
    real("temperature", p.temperature);
    real("cubeLength", p.cubeLength);
    real("pulseWidth", p.pulseWidth);
    real("pulseCenterStart", p.pulseCenterStart);
    real("pulseCenterStep", p.pulseCenterStep);
    real("pulseCenterStop", p.pulseCenterStop);
    for (std::size_t j = 0; j < p.strengths.size(); ++j) {
        const RegionStrength& s = p.strengths[j];
        for (double v : {s.start, s.step, s.stop}) {
            real(("strength " + std::to_string(j)).c_str(), v);
        }
    }
    integer("structureKind", static_cast<int>(p.structureKind));
    integer("linearRows", p.linearRows);
    for (std::size_t m = 0; m < p.linear.size(); ++m) {
        const LinearRow& l = p.linear[m];
        for (double v : {l.zStart, l.zEnd, l.vStart, l.vEnd, l.mass, l.strength, l.pieceLength}) {
            real(("linear " + std::to_string(m)).c_str(), v);
        }
    }
    real("boundaryMass", p.boundaryMass);
    real("leftVolt", p.leftVolt);
    real("rightVolt", p.rightVolt);
    integer("wholeGridSpectra", p.wholeGridSpectra);
    integer("viewElectron", p.viewElectron);
    return out;
}

// A value with more digits than the file keeps, different for every use.
double digits(int k) {
    // Sevenths do not end in decimal notation unless k is a multiple of 7: digits(1) is
    // 1.142857..., digits(2) is 1.285714...
    return 1 + k / 7.0;
}

// Every real given more digits than the file keeps; the sections the file writes are chosen.
Project awkwardProject(int problem, int e1Kind, int interaction, double pulseWidth, bool linear) {
    Project p;
    p.title = "awkward";
    p.note = "several  words\tapart";
    // Counting on after each use gives every generated value its own number, so two fields
    // exchanged on the way through the file show up as a difference.
    int k = 1;
    p.dz = digits(k++) * 1e-10;
    p.dt = 5e-15;  // the start-up value: 5 fs in the file, read back as 5 × 1e-15
    p.voltStart = digits(k++) / 10;
    p.voltStep = digits(k++) / 100;
    p.voltStop = digits(k++);
    p.problem = static_cast<ElectronProblem>(problem);
    p.e1Kind = e1Kind;
    p.e1Center = digits(k++) * 7e-7;
    p.e1Width = digits(k++) * 5.5e-8;
    p.e1EStart = digits(k++) * 8e-21;
    p.e1EStep = digits(k++) * 1.6e-22;
    p.e1EStop = digits(k++) * 1.6e-20;
    p.e2Kind = 0;
    p.e2Center = digits(k++) * 1.05e-6;
    p.e2Width = digits(k++) * 1e-6;
    p.e2Energy = digits(k++) * 1.6e-20;
    p.diel = digits(k++) * 10;
    p.defaults.barrierWidth = digits(k++) * 150;
    p.defaults.wellDepth = digits(k++) / 40;
    p.defaults.barrierStrength = digits(k++) / 20;  // not in the file
    p.defaults.transport = digits(k++) * 200;
    // The tables are sized first, because the loop below writes rows 1 to 3 of regions and
    // strengths by index.
    resizeStructureTables(p, 3);
    p.regionCount = 3;
    for (int j = 1; j <= 3; ++j) {
        // The values in a braced list are evaluated from left to right, so several k++ in one list
        // have a defined order.
        p.regions[j] = {digits(k++) * 1e4 * j, digits(k++) / 40, digits(k++), digits(k++) / 30,
                        digits(k++) / 15};
        p.strengths[j] = {digits(k++) / 20, digits(k++), digits(k++) / 10};
    }
    p.interaction = static_cast<Interaction>(interaction);
    p.epStart = digits(k++) * 5.8e-21;
    p.epStep = digits(k++) * 1.6e-22;
    p.epStop = digits(k++) * 5.8e-21;
    p.temperature = digits(k++) * 300;
    p.cubeLength = digits(k++) * 1e4;
    p.pulseWidth = pulseWidth;
    p.pulseCenterStart = digits(k++) * 10;
    p.pulseCenterStep = digits(k++);
    p.pulseCenterStop = digits(k++) * 100;
    p.structureKind = linear ? StructureForm::piecewiseLinear : StructureForm::regionTable;
    if (linear) {
        p.linearRows = 2;
        // Two rows in use plus row 0, of which only zEnd is set: it is where row 1 starts. Each
        // later row starts at the end of the one before, so the rows join without a gap.
        p.linear.assign(3, LinearRow{});
        p.linear[0].zEnd = digits(k++) * 1e4;
        for (int m = 1; m <= 2; ++m) {
            LinearRow& row = p.linear[m];
            row.zStart = p.linear[m - 1].zEnd;
            row.zEnd = row.zStart + digits(k++) * 100;
            row.vStart = digits(k++) / 10;
            // Row 1 is sloped and row 2 flat, so both forms of a row pass through the file.
            row.vEnd = m == 1 ? digits(k++) / 5 : row.vStart;
            row.mass = digits(k++) / 15;
            row.strength = digits(k++) / 20;
            row.pieceLength = 0.123;
        }
        p.boundaryMass = digits(k++) * 6.1e-32;
        p.leftVolt = digits(k++);
        p.rightVolt = -digits(k++);
    }
    p.wholeGridSpectra = 1;
    p.viewElectron = 2;
    return p;
}

// The settings that decide which optional parts of the project file are written; each combination
// takes another path through writer and reader.
struct Sections {
    int problem, e1Kind, interaction;
    double pulseWidth;
    bool linear;
};

}  // namespace

// Compares two routes from the same session: writing it as file text and reading that back, and
// rounding it in memory. RoundToFileValues has to follow any change in how the file formats or
// converts a number, and this test fails if the two drift apart.
TEST(FileValues, RoundedSettingsAreWhatTheFileReadsBack) {
    const Sections cases[] = {
        {0, 0, 0, 0, false},          // one electron, travelling, phonons, continuous, region table
        {1, 0, 1, 12.3456789, true},  // two electrons, photon pulse, piecewise-linear rows
        {1, 1, 10, 0, true},          // localized electron 1, no scattering source chosen yet
        {0, 1, 1, 0, false},          // continuous photons
        {0, 0, 0, -3, false},         // a negative width writes no temporal section
    };
    for (const Sections& s : cases) {
        SCOPED_TRACE("problem " + std::to_string(s.problem) + ", kind " + std::to_string(s.e1Kind) +
                     ", interaction " + std::to_string(s.interaction) + ", width " +
                     std::to_string(s.pulseWidth));
        const Project session =
            awkwardProject(s.problem, s.e1Kind, s.interaction, s.pulseWidth, s.linear);
        // Reading starts from a copy of the session, not from an empty project. A setting that the
        // file does not hold, such as defaults.barrierStrength, can then keep the same value on
        // both routes.
        Project reopened = session;
        ProjectCaseStart start;
        ASSERT_TRUE(readProjectText(projectFileText(session), reopened, start));
        // Not rounded: the note's spacing, the kind the linear rows imply, and the e-e period,
        // which the file holds in whole Å (a loss of the format itself at fractional steps).
        reopened.note = session.note;
        reopened.structureKind = session.structureKind;
        reopened.eeMultiple = session.eeMultiple;

        Project rounded = session;
        RoundToFileValues(rounded);
        EXPECT_EQ(everyField(rounded), everyField(reopened));
        // Shows that the session really held digits the file drops; otherwise a RoundToFileValues
        // that did nothing would pass the check above.
        EXPECT_NE(everyField(rounded), everyField(session));

        Project twice = rounded;
        // Rounding values that are already rounded must change nothing, so repeated saving does
        // not let the settings wander.
        RoundToFileValues(twice);
        EXPECT_EQ(everyField(twice), everyField(rounded));
    }
}

TEST(FileValues, TheStartUpTimeStepIsTheOneTheFileGivesBack) {
    Project p;
    RoundToFileValues(p);
    // EXPECT_EQ compares doubles exactly, so the expected value is written as the same product
    // that reading 5 fs from the file computes.
    EXPECT_EQ(p.dt, 5 * 1e-15);
    EXPECT_NE(p.dt, 5e-15);  // the literal differs from 5 fs as the file converts it
    EXPECT_EQ(p.dz, 4e-10);
}
