#include <gtest/gtest.h>

#include <algorithm>

#include "engine/project_report.h"
#include "model/units.h"
#include "support/one_barrier.h"

namespace {

Project reportProject() {
    return oneBarrierProject();
}

// Sets the current case to the first value of every sweep.
void setRunAtStart(const Project& p, RunState& run) {
    run.energy = p.e1EStart;
    run.volt = p.voltStart;
    run.ep = p.epStart;
    run.pulseCenter = p.pulseCenterStart;
    run.potentialCounts = {0, 1, 1, 1};
    run.strengthCounts = {0, 1, 1, 1};
}

std::vector<std::string> reportAtStart(const Project& p) {
    RunState run;
    setRunAtStart(p, run);
    return ProjectReportLines(p, run);
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

TEST(ProjectReport, BeforeAnyCalculationEveryIndexIsOne) {
    const Project p = reportProject();
    const std::vector<std::string> expected = {
        "Resolutions:     Space: 4 Ang     Time: 5 fs",
        "    ",
        "Wavepacket:     Travelling Right        Center: 7000 Ang        Width: 550 Ang",
        "    ",
        "E0: 0.05 eV\t(1/1)",
        "Voltage: 0 V\t(1/1)",
        "Phonon Energy: 0.0362 eV\t(1/1)",
        "    ",
        "QUANTUM STRUCTURE (5 regions - zero bias structure)\t(1/1)",
        "Region: 1   0 eV",
        "Region: 2   0 eV",
        "Region: 3   0.025 eV",
        "Region: 4   0 eV",
        "Region: 5   0 eV",
        "    ",
        "INTERACTION STRENGTH (5 Regions)\t(1/1)",
        "Region: 1   0",
        "Region: 2   0",
        "Region: 3   0",
        "Region: 4   0",
        "Region: 5   0",
        "      ",
        "Total:\t(1/1)",
        "      ",
        "Estimated Time Left (Hours):\t0.0",
    };
    EXPECT_EQ(reportAtStart(p), expected);
}

TEST(ProjectReport, ShowsThePositionInEachSweepAndTheCaseNumber) {
    Project p = reportProject();
    p.voltStart = 0;
    p.voltStep = 0.1;
    p.voltStop = 0.3;
    RunState run;
    setRunAtStart(p, run);
    run.volt = 0.2;
    EXPECT_TRUE(hasLine(ProjectReportLines(p, run), "Voltage: 0.2 V\t(3/4)"));

    // Counts 5, 4, 1, 1, 1, 1 with indexes 2 and 3: case 1 + 1 × 4 + 2 × 1 = 7 of 20.
    p.e1EStop = p.e1EStart + 4 * p.e1EStep;
    run.energy = p.e1EStart + p.e1EStep;
    run.caseMs = 36000;
    const auto lines = ProjectReportLines(p, run);
    EXPECT_TRUE(hasLine(lines, "E0: 0.051 eV\t(2/5)"));
    EXPECT_TRUE(hasLine(lines, "Total:\t(7/20)"));
}

TEST(ProjectReport, DecodesTheInnerRegionsOfTheCurrentCombination) {
    Project p = reportProject();
    p.regions[2].vStop = 0.02;
    p.regions[2].vStep = 0.01;  // 3 values
    p.regions[4].vStop = 0.01;
    p.regions[4].vStep = 0.01;  // 2 values
    RunState run;
    setRunAtStart(p, run);
    run.potentialCounts = {0, 3, 1, 2};
    run.potentialCombinations = 6;
    run.potentialIndex = 5;  // region 2 digit 2, region 4 digit 1
    const auto lines = ProjectReportLines(p, run);
    EXPECT_TRUE(hasLine(lines, "QUANTUM STRUCTURE (5 regions - zero bias structure)\t(6/6)"));
    EXPECT_TRUE(hasLine(lines, "Region: 2   0.02 eV"));
    EXPECT_TRUE(hasLine(lines, "Region: 4   0.01 eV"));
}

TEST(ProjectReport, HoursLeftAreTruncatedToTenths) {
    EXPECT_EQ(HoursLeftText(36000, 100), "0.9");  // 0.9999999999999999 hours
    EXPECT_EQ(HoursLeftText(36000, 296), "2.9");
    EXPECT_EQ(HoursLeftText(0, 5), "0.0");
}

TEST(ProjectReport, OptionalLinesFollowTheSettings) {
    Project p = reportProject();
    const auto temporal = [&](double width) {
        p.pulseWidth = width;
        const auto lines = reportAtStart(p);
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.rfind("Temporal Case: ", 0) == 0; });
    };
    EXPECT_FALSE(temporal(0));
    EXPECT_FALSE(temporal(0.05));
    EXPECT_TRUE(temporal(0.06));
    p.pulseWidth = 0;
    EXPECT_FALSE(hasLine(reportAtStart(p), "Electron-Electron Interaction"));
    p.problem = ElectronProblem::twoElectron;
    const auto lines = reportAtStart(p);
    EXPECT_TRUE(hasLine(lines, "Electron-Electron Interaction"));
    EXPECT_TRUE(hasLine(lines, "Localized from 10000 to 13550 Ang"));

    p.structureKind = StructureForm::piecewiseLinear;
    p.linearRows = 1;
    p.linear = {LinearRow{0, 10000}, LinearRow{10000, 10300, 0.1, 0, 0.08, 0.02, 4}};
    const auto linear = reportAtStart(p);
    EXPECT_TRUE(hasLine(linear, "QUANTUM STRUCTURE (1 regions - zero bias structure)\t(1/1)"));
    EXPECT_TRUE(hasLine(linear, "Region: 1   0.1 to 0 eV"));
    EXPECT_TRUE(hasLine(linear, "INTERACTION STRENGTH (1 Regions)\t(1/1)"));
}

TEST(ProjectReport, AZeroStepShowsItsSweepAsOneValue) {
    Project p = reportProject();
    p.voltStep = 0;
    p.voltStop = 1;
    RunState run;
    setRunAtStart(p, run);
    EXPECT_TRUE(hasLine(ProjectReportLines(p, run), "Voltage: 0 V\t(1/1)"));
}
