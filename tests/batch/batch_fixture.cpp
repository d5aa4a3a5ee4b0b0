/*
 * Gives the batch tests a project, a way to save it and a call of CliMain whose two streams are
 * caught as strings. Lengths, times and energies are converted to SI units for the packet and the
 * grid, while the region table keeps Å and eV. After a run, folderFiles reads back the folder it
 * wrote.
 */
#include "batch/batch_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "batch/cli_main.h"
#include "model/project_file.h"
#include "model/units.h"
#include "support/temp_dir.h"

Project doubleBarrierProject(double energyStartEv, double energyStopEv) {
    Project p;
    p.dz = 4 * units::kAngstromToMetres;
    p.dt = 5 * units::kFemtosecondsToSeconds;
    p.structureKind = StructureForm::regionTable;
    const double z[] = {0, 6000, 6100, 6120, 6168, 6188, 6288, 12288};
    const double v[] = {0, 0, 0, 0.3, 0, 0.3, 0, 0};
    resizeStructureTables(p, 7);
    // Regions count from 1, so index 0 of z and v is a filler. z[r] is the right end of region r:
    // region 3 is the first barrier, 6100 to 6120 Å at 0.3 eV.
    for (int r = 1; r <= 7; ++r) {
        const bool inner = r > 1 && r < 7;
        p.regions[r] = Region{z[r], v[r], inner ? 1.0 : 0.0, v[r], 0.067};
        p.strengths[r] = RegionStrength{0, inner ? 1.0 : 0.0, 0};
    }
    p.e1Center = 3000 * units::kAngstromToMetres;
    p.e1Width = 600 * units::kAngstromToMetres;
    p.e1EStart = energyStartEv * units::kEvToJoules;
    p.e1EStep = 0.001 * units::kEvToJoules;
    p.e1EStop = energyStopEv * units::kEvToJoules;
    p.voltStep = 1;
    return p;
}

void saveProject(const Project& project, const std::string& path) {
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    ASSERT_TRUE(writeProject(project, path)) << path;
}

CliOutcome runCli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CliOutcome outcome;
    outcome.status = CliMain(args, out, err);
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

std::map<std::string, std::string> folderFiles(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[entry.path().filename().string()] = readFileBytes(entry.path().string());
        }
    }
    return files;
}
