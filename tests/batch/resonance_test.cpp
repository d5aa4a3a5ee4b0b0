// The summary of an energy sweep through the double barrier peaks where the stationary
// transmission of the same lattice puts the resonance.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <sstream>

#include "batch/batch_fixture.h"
#include "batch/session.h"
#include "model/units.h"
#include "support/lattice_transmission.h"
#include "support/status_assertions.h"
#include "support/temp_dir.h"

namespace {

using Complex = std::complex<double>;

double hbar() {
    return latticeHbar();
}

// The lattice energy (J) of the packet's central wave number for the packet energy E0 (eV).
double latticeEnergy(const Project& project, const RunState& run, double packetEv) {
    const double mB = project.boundaryMass;
    const double k = std::sqrt(2 * mB * packetEv * units::kEvToJoules) / hbar();
    const double dz = project.dz;
    return run.potential[1] + hbar() * hbar() * (1 - std::cos(k * dz)) / (mB * dz * dz);
}

// The packet energy (eV) whose central wave number the lattice transmits best, by a fine scan.
double resonantPacketEnergy(const Project& project, const RunState& run) {
    double best = 0;
    double bestT = -1;
    for (double e = 0.02; e < 0.29; e += 1e-5) {
        const double t = latticeTransmission(project, run, latticeEnergy(project, run, e));
        if (t > bestT) {
            bestT = t;
            best = e;
        }
    }
    EXPECT_GT(bestT, 0.99) << "a symmetric double barrier transmits fully at resonance";
    return best;
}

struct SummaryCsv {
    std::vector<double> energyEv;
    std::vector<double> value;
    std::vector<std::string> valueText;
};

SummaryCsv readSummary(const std::string& text) {
    SummaryCsv csv;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line,
              "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,potential_index,"
              "strength_index,value\r");
    while (std::getline(in, line)) {
        line.pop_back();  // CR
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string f; std::getline(row, f, ',');) {
            fields.push_back(f);
        }
        EXPECT_EQ(fields.size(), 8u);
        EXPECT_EQ(fields[0], std::to_string(csv.energyEv.size() + 1));
        csv.energyEv.push_back(std::stod(fields[1]));
        csv.value.push_back(std::stod(fields[7]));
        csv.valueText.push_back(fields[7]);
    }
    return csv;
}

// The value of the last sample a data file holds that is not 0.
std::string lastWrittenSample(const std::string& dataFile) {
    std::istringstream in(dataFile);
    std::string time, value, last;
    while (in >> time >> value) {
        if (value != "0") {
            last = value;
        }
    }
    return last;
}

TEST(EnergySweep, SummaryPeaksAtTheLatticeResonanceOfTheDoubleBarrier) {
    TempDir dir;
    // Where the lattice puts the resonance, on the grid the run builds.
    const std::string probe = dir.file("probe.prj");
    saveProject(doubleBarrierProject(0.1, 0.1), probe);
    ProjectSource source;
    const Status read = ReadProjectSource(probe, source);
    ASSERT_TRUE(read) << read.message;
    Session s(source, "");
    ASSERT_TRUE(Succeeded(OpenSession(s)));
    const double resonanceEv = resonantPacketEnergy(s.project, s.run);

    // A sweep of 13 packet energies, 1 meV apart, across it.
    const double startEv = std::round(resonanceEv * 1000) / 1000 - 0.006;
    const std::string project = dir.file("sweep.prj");
    saveProject(doubleBarrierProject(startEv, startEv + 0.012), project);
    const CliOutcome run = runCli(
        {"run", project, "--out", dir.file("out"), "--quiet", "--charge", "6288:12288:2000:t"});
    ASSERT_EQ(run.status, 0) << run.err;
    const SummaryCsv csv = readSummary(readFileBytes(dir.file("out/t-summary.csv")));
    ASSERT_EQ(csv.value.size(), 13u);

    std::size_t peak = 0;
    for (std::size_t k = 1; k < csv.value.size(); ++k) {
        peak = csv.value[k] > csv.value[peak] ? k : peak;
    }
    EXPECT_NEAR(csv.energyEv[peak], resonanceEv, 0.001) << "within one step of the sweep";
    // A peak, not a slope: it stands well above both ends of the sweep.
    EXPECT_GT(csv.value[peak] - std::max(csv.value.front(), csv.value.back()), 0.1);
    // The value of a case is the last sample it wrote into its data file.
    EXPECT_EQ(
        csv.valueText[peak],
        lastWrittenSample(readFileBytes(dir.file("out/t" + std::to_string(peak + 1) + ".zel"))));
}

}  // namespace
