// zelmora-cli transmission: the curve, levels and packet files, checked against the engine's own
// time-dependent run of the same cases.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "batch/batch_fixture.h"
#include "engine/hand_grid.h"
#include "engine/run_case.h"
#include "engine/transmission_curves.h"
#include "model/units.h"
#include "support/one_barrier.h"
#include "support/temp_dir.h"

namespace {

// The rows of a CSV file, split at commas; checks the header and the CR LF line ends.
std::vector<std::vector<std::string>> readCsv(const std::string& bytes, const std::string& header) {
    // getline cuts at LF and leaves the CR at the end of each line, where it is checked and then
    // removed. The first line is compared with the header and kept out of the rows, so the row
    // count is the number of data lines.
    std::istringstream in(bytes);
    std::string line;
    std::vector<std::vector<std::string>> rows;
    bool first = true;
    while (std::getline(in, line)) {
        EXPECT_FALSE(line.empty() || line.back() != '\r') << "a line without CR LF";
        if (!line.empty()) {
            line.pop_back();
        }
        if (first) {
            EXPECT_EQ(line, header);
            first = false;
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string f; std::getline(row, f, ',');) {
            fields.push_back(f);
        }
        rows.push_back(fields);
    }
    return rows;
}

// The number of significant digits a number text carries.
int significantDigits(const std::string& text) {
    // The exponent is cut off first, since its digits say nothing about precision. Zeros before
    // the first other digit do not count, zeros after it do: "0.0512346" gives the digits
    // 00512346, two of them leading, so 6; "1.50e-3" gives 3; "0" gives 0.
    const std::string mantissa = text.substr(0, text.find_first_of("eE"));
    std::string digits;
    for (const char c : mantissa) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    const std::size_t lead = digits.find_first_not_of('0');
    return lead == std::string::npos ? 0 : static_cast<int>(digits.size() - lead);
}

// The charge in the far lead at the end of a time-dependent case of `project` at `energyEv`
// (no interaction).
double runTransmittedCharge(Project project, double energyEv) {
    // The project is a copy, so the caller's keeps its interaction. The phonons must go because
    // the stationary problem leaves them out, and the two results would otherwise describe
    // different physics.
    project.interaction = Interaction::noneChosen;
    // Setting the start energy is enough, because only the first case is prepared and run.
    project.e1EStart = energyEv * units::kEvToJoules;
    RunState run;
    EXPECT_TRUE(prepareFirstCase(project, run));
    const EngineStatus status = RunCase(project, run);
    EXPECT_TRUE(status) << status.message;
    // Summing from the point after transportLast to the last grid point counts only what has
    // passed the whole structure.
    return probability(run.psi1, run.transportLast + 1, run.gridPoints);
}

// Two independent routes to one number: the command weighs stationary solutions over the packet,
// the engine moves the packet through the barrier in time. They must agree to 1e-6.
TEST(TransmissionCommand, PacketValueIsTheChargeATimeDependentRunTransmits) {
    // Opening a project sets its energy step to 1 meV, so each energy is a project of its own.
    for (const double energyEv : {0.02, 0.05, 0.08}) {
        TempDir dir;
        Project project = oneBarrierProject();  // with phonons, which the stationary problem drops
        project.e1EStart = energyEv * units::kEvToJoules;
        // Equal start and stop make a single case, hence the single row expected below.
        project.e1EStop = project.e1EStart;
        const std::string path = dir.file("barrier.prj");
        saveProject(project, path);
        const CliOutcome cli = runCli({"transmission", path, "--packet"});
        ASSERT_EQ(cli.status, 0) << cli.err;
        EXPECT_EQ(cli.err,
                  "zelmora-cli: note: the stationary problem is computed without the phonons\n");
        const auto rows = readCsv(readFileBytes(dir.file("barrier-packet.csv")),
                                  "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,"
                                  "potential_index,strength_index,packet_transmission");
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 8u);
        EXPECT_EQ(rows[0][0], "1");
        EXPECT_NEAR(std::stod(rows[0][1]), energyEv, 1e-12);
        const double stationary = std::stod(rows[0][7]);
        EXPECT_NEAR(stationary, runTransmittedCharge(oneBarrierProject(), energyEv), 1e-6)
            << energyEv << " eV";
        // Keeps the comparison from passing on two values that are both nearly zero.
        EXPECT_GT(stationary, 0.01);
    }
}

TEST(TransmissionCommand, PacketCaseColumnsAreTheRunSummarysLetterForLetter) {
    // Energies with more digits than the summary keeps (opening sets the step to 1 meV).
    TempDir dir;
    // With the 1 meV step the sweep is 0.0512345678, 0.0522345678 and 0.0532345678 eV, which gives
    // the three rows expected below.
    Project project = doubleBarrierProject(0.0512345678, 0.0532345678);
    const std::string path = dir.file("db.prj");
    saveProject(project, path);
    ASSERT_EQ(runCli({"transmission", path, "--packet"}).status, 0);
    const CliOutcome run = runCli({"run", path, "--out", dir.file("run"), "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto packet = readCsv(readFileBytes(dir.file("db-packet.csv")),
                                "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,"
                                "potential_index,strength_index,packet_transmission");
    const auto summary = readCsv(readFileBytes(dir.file("run/db-summary.csv")),
                                 "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,"
                                 "potential_index,strength_index,value");
    ASSERT_EQ(packet.size(), 3u);
    ASSERT_EQ(summary.size(), packet.size());
    for (std::size_t k = 0; k < packet.size(); ++k) {
        ASSERT_EQ(packet[k].size(), 8u);
        // The first seven columns are compared as text, so a different rounding or number format
        // fails even when the values are equal. The eighth is left out because it holds different
        // quantities in the two files.
        EXPECT_EQ(std::vector<std::string>(packet[k].begin(), packet[k].begin() + 7),
                  std::vector<std::string>(summary[k].begin(), summary[k].begin() + 7));
    }
    // Six significant digits are kept: 0.0512345678 is written as 0.0512346.
    EXPECT_EQ(packet[0][1], "0.0512346");
}

TEST(TransmissionCommand, OneCurvePerBiasAndPotentialCombinationOverTheSweepRange) {
    TempDir dir;
    Project project = doubleBarrierProject(0.05, 0.15);
    // Two biases, 0 and 0.05 V, times two well depths make four curves.
    project.voltStart = 0;
    project.voltStep = 0.05;
    project.voltStop = 0.05;
    project.regions[4].vStep = -0.01;  // the well: 0 and −0.01 eV
    project.regions[4].vStop = -0.01;
    const std::string path = dir.file("db.prj");
    saveProject(project, path);
    const CliOutcome cli = runCli({"transmission", path});
    ASSERT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(cli.err, "");
    const auto rows = readCsv(readFileBytes(dir.file("db-transmission.csv")),
                              "energy_eV,bias_V,potential_index,transmission,reflection");
    // Without --energy each curve gets 1000 points, spread over the project's own energy sweep
    // from 0.05 to 0.15 eV.
    ASSERT_EQ(rows.size(), 4u * 1000);
    // Expected order of the curves: the bias changes slowest, and the potential index counts from
    // 0 within each bias.
    const std::pair<const char*, const char*> curves[] = {
        {"0", "0"}, {"0", "1"}, {"0.05", "0"}, {"0.05", "1"}};
    for (int c = 0; c < 4; ++c) {
        // Curve c fills the rows from c × 1000 to c × 1000 + 999, so curve 2 runs from row 2000 to
        // row 2999.
        const auto& first = rows[c * 1000];
        const auto& last = rows[c * 1000 + 999];
        EXPECT_EQ(first[0], "0.05");
        EXPECT_EQ(last[0], "0.15");
        for (const auto* row : {&first, &last}) {
            EXPECT_EQ((*row)[1], curves[c].first);
            EXPECT_EQ((*row)[2], curves[c].second);
        }
    }
    int tenDigitNumbers = 0;
    std::vector<double> peakEv(4, 0);
    // Starting below any possible transmission lets the first row of each curve set the peak, even
    // if its value is 0.
    std::vector<double> peakT(4, -1);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const auto& r = rows[k];
        ASSERT_EQ(r.size(), 5u);
        const double t = std::stod(r[3]);
        // Nothing is absorbed in the stationary problem, so what is not transmitted is reflected,
        // at every energy.
        EXPECT_NEAR(t + std::stod(r[4]), 1, 1e-9) << "row " << k;
        // The comparison adds 1 or 0. Some values may take fewer digits to write, so the test asks
        // for ten digits in more than 3000 of the 4000 rows, and for no more than ten in any row.
        tenDigitNumbers += significantDigits(r[3]) == 10;
        EXPECT_LE(significantDigits(r[3]), 10);
        // Integer division finds the curve of a row: row 2500 belongs to curve 2. The strict
        // comparison keeps the lowest energy when two rows share the peak value.
        if (t > peakT[k / 1000]) {
            peakT[k / 1000] = t;
            peakEv[k / 1000] = std::stod(r[0]);
        }
    }
    EXPECT_GT(tenDigitNumbers, 3000);
    // A deeper well lowers the resonance, and so does a bias, which also breaks the symmetry
    // that gives full transmission.
    EXPECT_LT(peakEv[1], peakEv[0] - 0.003);
    // Curve 2 has the bias of 0.05 V and the unchanged well, so comparing it with curve 0 shows
    // the effect of the bias alone.
    EXPECT_LT(peakEv[2], peakEv[0] - 0.01);
    EXPECT_GT(peakT[0], 0.999);
    EXPECT_LT(peakT[2], peakT[0] - 1e-3);
}

TEST(TransmissionCommand, ADefaultRangeBeyondTheBandEndsBelowItsTopWithANote) {
    // The band of the 4 Å lattice ends at 35.0775 eV; the desktop's window ends there too.
    TempDir dir;
    const std::string path = dir.file("wide.prj");
    // The sweep asks for energies up to 60 eV, far above the band top. A range taken from the
    // project is cut short with a note and status 0, while the same excess in --energy is an
    // error.
    saveProject(doubleBarrierProject(1, 60), path);
    const CliOutcome cli = runCli({"transmission", path});
    ASSERT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(cli.err.rfind("zelmora-cli: note: the range ends at the band top, ", 0), 0u)
        << cli.err;
    const auto rows = readCsv(readFileBytes(dir.file("wide-transmission.csv")),
                              "energy_eV,bias_V,potential_index,transmission,reflection");
    ASSERT_EQ(rows.size(), 1000u);
    EXPECT_EQ(rows.front()[0], "1");
    const double last = std::stod(rows.back()[0]);
    EXPECT_LT(last, 35.0775);
    // The points lie about 34 / 999 = 0.034 eV apart, so a last value within 0.0075 eV of the band
    // top means that the range itself was shortened. Merely dropping the points above the top
    // could end a whole step lower.
    EXPECT_GT(last, 35.07);
}

TEST(TransmissionCommand, WritesTheCurvesTheDesktopWindowDraws) {
    TempDir dir;
    // The sweep gives two biases and one potential combination, so two curves.
    Project project = doubleBarrierProject(0.05, 0.15);
    project.voltStep = 0.05;
    project.voltStop = 0.05;
    const std::string path = dir.file("db.prj");
    saveProject(project, path);
    ASSERT_EQ(runCli({"transmission", path}).status, 0);
    const auto rows = readCsv(readFileBytes(dir.file("db-transmission.csv")),
                              "energy_eV,bias_V,potential_index,transmission,reflection");
    TransmissionCurveSet set;
    // The same project goes to the engine directly, with the command's default of 1000 points, so
    // row k of a curve in the file and element k of the set belong to the same energy.
    ASSERT_TRUE(ComputeTransmissionCurves(project, 1000, 12, set));
    ASSERT_EQ(set.curves.size(), 2u);
    ASSERT_EQ(rows.size(), 2000u);
    for (std::size_t c = 0; c < 2; ++c) {
        // Every 37th point is compared, 28 for each curve. As 27 × 37 = 999, both the first and
        // the last point are among them.
        for (std::size_t k = 0; k < 1000; k += 37) {
            const auto& row = rows[c * 1000 + k];
            // The tolerances leave room for the rounding of the text in the file; the computed
            // values themselves are expected to be the same.
            EXPECT_NEAR(std::stod(row[0]), set.curves[c].energyEv[k], 1e-10) << c << " " << k;
            EXPECT_NEAR(std::stod(row[1]), set.curves[c].biasV, 1e-12);
            EXPECT_NEAR(std::stod(row[3]), set.curves[c].transmission[k], 1e-9);
        }
    }
}

TEST(TransmissionCommand, LevelsOfTheDoubleBarrierWithTheirLifetimes) {
    TempDir dir;
    const std::string path = dir.file("db.prj");
    saveProject(doubleBarrierProject(0.01, 0.25), path);
    const std::string curve = dir.file("out/curve.csv");
    std::filesystem::create_directories(dir.file("out"));
    const CliOutcome cli =
        runCli({"transmission", path, "--energy", "0.01:0.25:200", "--out", curve, "--levels"});
    ASSERT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(readCsv(readFileBytes(curve),
                      "energy_eV,bias_V,potential_index,transmission,"
                      "reflection")
                  .size(),
              200u);
    // The levels file lies in the folder of the --out path but takes its name from the project, so
    // it is db-levels.csv and not named after curve.csv.
    const auto levels =
        readCsv(readFileBytes(dir.file("out/db-levels.csv")),
                "bias_V,potential_index,energy_eV,width_eV,lifetime_fs,peak_transmission");
    // The range from 0.01 to 0.25 eV holds exactly one resonance of this well.
    ASSERT_EQ(levels.size(), 1u);
    const auto& level = levels[0];
    ASSERT_EQ(level.size(), 6u);
    EXPECT_EQ(level[0], "0");
    EXPECT_EQ(level[1], "0");
    const double energyEv = std::stod(level[2]);
    EXPECT_GT(energyEv, 0.05);
    EXPECT_LT(energyEv, 0.15);
    // At zero bias the two barriers are alike, and a resonance between equal barriers transmits
    // fully.
    EXPECT_NEAR(std::stod(level[5]), 1, 1e-6);
    // lifetime × width = ħ (eV fs).
    EXPECT_NEAR(std::stod(level[3]) * std::stod(level[4]), 0.6582122, 1e-6);
    // The table on stdout names the level with the same energy.
    EXPECT_NE(cli.out.find(level[2]), std::string::npos) << cli.out;
}

// One refused command line. The last two fields have defaults, so only rows that need a different
// project fill them in.
struct BadInput {
    const char* name;
    std::vector<std::string> options;  // after "transmission PROJECT"
    const char* message;               // the line after "zelmora-cli: "
    bool localized = false;
    double biasStopV = 0;  // a bias sweep 0 : 0.001 : this when above 0
    // GoogleTest finds this function by the type of its argument and prints the name of a failing
    // row in place of its raw bytes.
    friend void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }
};

class TransmissionRefuses : public ::testing::TestWithParam<BadInput> {};

// A refusal is one exact line on stderr and status 1, with no curve file left at the default path
// beside the project.
TEST_P(TransmissionRefuses, WithOneLineAndStatusOne) {
    const BadInput& c = GetParam();
    TempDir dir;
    Project project = doubleBarrierProject(0.09, 0.09);
    // These edits must come before the project is saved, since the command sees only the file.
    if (c.localized) {
        project.e1Kind = 1;
        project.e1Width = 6120 * units::kAngstromToMetres;
        project.e1Center = 6168 * units::kAngstromToMetres;
    }
    // A stop of 20 V in steps of 0.001 V makes 20 / 0.001 + 1 = 20001 biases. At 1000 points each
    // that is 20001000 rows, about twice the limit of 10000000, so the command must refuse.
    if (c.biasStopV > 0) {
        project.voltStep = 0.001;
        project.voltStop = c.biasStopV;
    }
    const std::string path = dir.file("p.prj");
    saveProject(project, path);
    std::vector<std::string> args = {"transmission", path};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliOutcome cli = runCli(args);
    EXPECT_EQ(cli.status, 1);
    EXPECT_EQ(cli.err, std::string("zelmora-cli: ") + c.message + "\n");
    // The TooManyRows row has no options at all, so this also shows that the size is checked
    // before the output file is created.
    EXPECT_FALSE(std::filesystem::exists(dir.file("p-transmission.csv")));
}

// The generator at the end turns each name into part of the test's name, so names must be unique
// and made of letters, digits or underscores. The order of the checks shows in the rows too: each
// breaks a single rule, so its message does not depend on which check comes first.
INSTANTIATE_TEST_SUITE_P(
    Inputs, TransmissionRefuses,
    ::testing::Values(
        BadInput{"EnergyFields", {"--energy", "0.1:0.2"}, "--energy takes FROM:TO:POINTS"},
        BadInput{"EnergyNotANumber",
                 {"--energy", "a:0.2:10"},
                 "--energy: FROM and TO must be numbers (eV)"},
        BadInput{"PointsNotWhole",
                 {"--energy", "0.1:0.2:1.5"},
                 "--energy: POINTS must be a whole number"},
        BadInput{
            "NoPoints", {"--energy", "0.1:0.2:0"}, "--energy: POINTS must be from 1 to 1000000"},
        BadInput{
            "Negative", {"--energy", "-0.1:0.2:10"}, "--energy: energies must not be negative"},
        BadInput{"Backwards",
                 {"--energy", "0.2:0.1:10"},
                 "--energy: TO must lie above FROM (or equal it with 1 point)"},
        BadInput{"AboveTheBand",
                 {"--energy", "0.1:100:10"},
                 "--energy: at this spatial resolution waves travel only below 35.0775 eV"},
        BadInput{"UnknownOption", {"--fast"}, "unknown option --fast for transmission"},
        BadInput{"LocalizedPacket",
                 {"--packet"},
                 "--packet needs a travelling packet; electron 1 of this project is localized",
                 true},
        BadInput{"TooManyRows",
                 {},
                 "the bias and potential sweeps make 20001 curves; with 1000 points that is more "
                 "than 10000000 rows",
                 false,
                 20}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

}  // namespace
