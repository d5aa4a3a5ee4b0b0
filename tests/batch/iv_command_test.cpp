// zelmora-cli iv: the curve and peaks files against the core's own curves, the defaults, the
// notes, the folder of --out made when missing (and the same for transmission), and the
// refusals of bad input.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "batch/batch_fixture.h"
#include "engine/current_voltage.h"
#include "formats/iv_csv.h"
#include "formats/transmission_csv.h"
#include "model/units.h"
#include "support/status_assertions.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The fixture's double barrier; its level near 0.09 eV passes the leads' edge below 0.2 V.
Project diode() {
    Project p = doubleBarrierProject(0.05, 0.05);
    // A zero step makes the bias single-valued, so iv without --bias falls back to its own sweep.
    // A test that wants the project's sweep sets the step again.
    p.voltStep = 0;
    return p;
}

// The same curve is computed twice, through the command line and by calling the core directly, and
// the parsed files must agree with the core's numbers within the rounding of the text.
TEST(IvCommand, WritesTheCoresCurvesAndPeaksBesideTheProject) {
    TempDir dir;
    const std::string project = dir.file("diode.prj");
    const Project p = diode();
    saveProject(p, project);
    const CliOutcome o = runCli({"iv", project, "--bias", "0:0.3:31", "--temperature", "77"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");

    // Without --out both names come from the project's: diode.prj gives diode-iv.csv and
    // diode-iv-peaks.csv in the same folder.
    const std::string curveBytes = readFileBytes(dir.file("diode-iv.csv"));
    const std::string peakBytes = readFileBytes(dir.file("diode-iv-peaks.csv"));
    // rfind from position 0 can match only at the very start, so a result of 0 means that the text
    // begins with this header.
    EXPECT_EQ(curveBytes.rfind("bias_V,potential_index,current_density_A_per_cm2\r\n", 0), 0u);
    // The first LF must directly follow the first CR, which shows that the file has CRLF line
    // ends.
    EXPECT_EQ(curveBytes.find("\n"), curveBytes.find("\r\n") + 1);
    std::vector<CurrentVoltageCurve> curves;
    std::vector<PeakValley> peaks;
    ASSERT_TRUE(Succeeded(ParseCurrentVoltageCurves(curveBytes, curves)));
    ASSERT_TRUE(Succeeded(ParsePeakValleys(peakBytes, peaks)));

    // The core starts from the project's defaults, as the command should, and then takes the
    // values given on the command line above: 31 points from 0 to 0.3 V, 0.01 V apart. Change both
    // places together.
    CurrentVoltageOptions options = DefaultCurrentVoltageOptions(p);
    options.biasFromV = 0;
    options.biasToV = 0.3;
    options.biasPoints = 31;
    options.temperatureK = 77;
    CurrentVoltageSet set;
    ASSERT_TRUE(ComputeCurrentVoltage(p, options, set));
    ASSERT_EQ(curves.size(), 1u);
    ASSERT_EQ(curves[0].biasVolt.size(), 31u);
    for (std::size_t k = 0; k < 31; ++k) {
        EXPECT_NEAR(curves[0].biasVolt[k], set.curves[0].biasVolt[k], 1e-12);
        const double j = set.curves[0].currentDensity[k];
        // The tolerance is relative because the current can span many orders of magnitude; where j
        // is 0 the file must hold exactly 0.
        EXPECT_NEAR(curves[0].currentDensity[k], j, 1e-9 * std::fabs(j));
    }
    ASSERT_EQ(peaks.size(), set.peaks.size());
    // Must stay ahead of the reads of peaks[0], and also proves that this sweep does find a peak,
    // so that the comparison isn't between two empty lists.
    ASSERT_FALSE(peaks.empty());
    EXPECT_NEAR(peaks[0].peakVolt, set.peaks[0].peakVolt, 1e-9);
    EXPECT_NEAR(peaks[0].peakToValley, set.peaks[0].peakToValley, 1e-9 * set.peaks[0].peakToValley);
    EXPECT_NE(o.out.find("wrote " + dir.file("diode-iv.csv")), std::string::npos);
    EXPECT_NE(o.out.find("peaks and valleys (Fermi level"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("peak_to_valley"), std::string::npos) << o.out;
}

// Three runs write the same d-iv.csv in turn, so each read of it must come before the next run.
TEST(IvCommand, DefaultsComeFromTheProjectAndTheOptionsOverrideThem) {
    TempDir dir;
    const std::string project = dir.file("d.prj");
    Project p = diode();
    p.voltStart = 0;
    p.voltStep = 0.05;
    p.voltStop = 0.2;
    p.temperature = 10;
    saveProject(p, project);
    ASSERT_EQ(runCli({"iv", project}).status, 0);
    std::vector<CurrentVoltageCurve> curves;
    ASSERT_TRUE(Succeeded(ParseCurrentVoltageCurves(readFileBytes(dir.file("d-iv.csv")), curves)));
    ASSERT_EQ(curves[0].biasVolt.size(), 5u);  // the project's five biases
    EXPECT_NEAR(curves[0].biasVolt[4], 0.2, 1e-12);

    const CliOutcome fermi = runCli({"iv", project, "--fermi", "0.0125", "--temperature", "4"});
    ASSERT_EQ(fermi.status, 0) << fermi.err;
    EXPECT_NE(fermi.out.find("Fermi level 0.0125 eV above the emitter's band edge, 4 K"),
              std::string::npos)
        << fermi.out;

    // A single-valued bias sweep: 0 to 0.5 V in 101 points.
    p.voltStep = 0;
    // Replaces the project under the same path. The curves vector still holds the five biases of
    // the first read, so finding 101 below also shows that the parser replaces its contents.
    saveProject(p, project);
    ASSERT_EQ(runCli({"iv", project, "--doping", "1e17"}).status, 0);
    ASSERT_TRUE(Succeeded(ParseCurrentVoltageCurves(readFileBytes(dir.file("d-iv.csv")), curves)));
    ASSERT_EQ(curves[0].biasVolt.size(), 101u);
    EXPECT_NEAR(curves[0].biasVolt[100], 0.5, 1e-12);
}

// The run still succeeds: the interaction is left out with a note on the error stream, and the
// exact match allows no other message there.
TEST(IvCommand, PhononsAreLeftOutWithANote) {
    TempDir dir;
    const std::string project = dir.file("p.prj");
    Project p = diode();
    p.interaction = Interaction::phonon;
    p.strengths[4] = RegionStrength{0.05, 1, 0.05};
    saveProject(p, project);
    const CliOutcome o = runCli({"iv", project, "--bias", "0:0.1:3"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "zelmora-cli: note: the stationary problem is computed without the phonons\n");
}

TEST(IvCommand, ARangeCutByTheBandTopIsNoted) {
    TempDir dir;
    const std::string project = dir.file("d.prj");
    saveProject(diode(), project);
    // At 4 Å the band of the 0.067 me leads ends near 14 eV: a Fermi level beyond it.
    const CliOutcome cut = runCli({"iv", project, "--bias", "0:0.1:2", "--fermi", "20"});
    ASSERT_EQ(cut.status, 0) << cut.err;
    // Only the start and the end of the note are compared, leaving the energy between them free to
    // shift with the grid.
    EXPECT_EQ(cut.err.rfind("zelmora-cli: note: the integral ends at the band top, ", 0), 0u)
        << cut.err;
    EXPECT_NE(cut.err.find(" eV above the emitter's band edge"), std::string::npos) << cut.err;
    // The counterpart: a Fermi level of 0.05 eV lies far below the band top, so the note must not
    // appear.
    const CliOutcome inside = runCli({"iv", project, "--bias", "0:0.1:2", "--fermi", "0.05"});
    ASSERT_EQ(inside.status, 0) << inside.err;
    EXPECT_EQ(inside.err, "");
}

TEST(IvCommand, AMissingFolderOfTheOutputIsMade) {
    TempDir dir;
    const std::string project = dir.file("d.prj");
    saveProject(diode(), project);
    const std::string curve = dir.file("new/deeper/x.csv");
    // --out names the curve file only. The peaks file goes into the same folder but keeps the
    // project's stem, hence d-iv-peaks.csv beside x.csv.
    const CliOutcome iv = runCli({"iv", project, "--bias", "0:0.1:3", "--out", curve});
    ASSERT_EQ(iv.status, 0) << iv.err;
    EXPECT_TRUE(fs::is_regular_file(curve));
    EXPECT_TRUE(fs::is_regular_file(dir.file("new/deeper/d-iv-peaks.csv")));

    const std::string t = dir.file("other/t.csv");
    // transmission follows the same rule: t.csv is the curve, and the levels go beside it as
    // d-levels.csv.
    const CliOutcome tr =
        runCli({"transmission", project, "--energy", "0.01:0.1:10", "--levels", "--out", t});
    ASSERT_EQ(tr.status, 0) << tr.err;
    EXPECT_TRUE(IsTransmissionText(readFileBytes(t)));
    EXPECT_TRUE(fs::is_regular_file(dir.file("other/d-levels.csv")));

    // A file where the folder should be cannot be made into one.
    writeFileBytes(dir.file("plain"), "x");
    const CliOutcome blocked =
        runCli({"iv", project, "--bias", "0:0.1:3", "--out", dir.file("plain/x.csv")});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_EQ(blocked.err, "zelmora-cli: " + dir.file("plain") + ": cannot make this folder\n");
}

TEST(IvCommand, BadInputGetsOneLineAndNothingIsWritten) {
    TempDir dir;
    const std::string project = dir.file("d.prj");
    saveProject(diode(), project);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each row gives the arguments and a part of the message that must appear. The rows cover the
    // number of project files, the form and range of option values, options that exclude each
    // other, a project that does not exist, and an output path equal to the project's.
    const Case cases[] = {
        {{"iv"}, "iv needs a project file"},
        {{"iv", project, project}, "iv takes one project file"},
        {{"iv", project, "--bias"}, "--bias needs a value"},
        {{"iv", project, "--bias", "0:0.5"}, "--bias takes FROM:TO:POINTS"},
        {{"iv", project, "--bias", "0:x:5"}, "--bias: FROM and TO must be numbers (V)"},
        {{"iv", project, "--bias", "0:0.5:2.5"}, "--bias: POINTS must be a whole number"},
        {{"iv", project, "--bias", "0:0.5:0"}, "--bias: POINTS must be from 1 to 1000000"},
        {{"iv", project, "--bias", "0.5:0:11"}, "--bias: TO must lie above FROM"},
        {{"iv", project, "--temperature", "warm"}, "--temperature must be a number (K)"},
        {{"iv", project, "--temperature", "-3"}, "--temperature must not be negative"},
        {{"iv", project, "--fermi", "nan"}, "--fermi must be a number (eV)"},
        {{"iv", project, "--doping", "0"}, "--doping must be above 0"},
        {{"iv", project, "--doping", "1e18", "--fermi", "0.05"},
         "--fermi and --doping exclude each other"},
        {{"iv", project, "--levels"}, "unknown option --levels for iv"},
        {{"iv", dir.file("none.prj")}, "none.prj"},
        {{"iv", project, "--out", project}, "would overwrite the project"},
    };
    for (const Case& c : cases) {
        const CliOutcome o = runCli(c.args);
        EXPECT_EQ(o.status, 1) << c.message;
        EXPECT_EQ(o.err.rfind("zelmora-cli: ", 0), 0u) << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
        // The first line feed must be the last character, so the message is exactly one line. An
        // empty text would pass here, npos being equal to size() - 1 wrapped around, but it fails
        // the prefix check above.
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
    // Checked once after all the rows, since these are the default names for d.prj and a file left
    // by any refused run would still be there.
    EXPECT_FALSE(fs::exists(dir.file("d-iv.csv")));
    EXPECT_FALSE(fs::exists(dir.file("d-iv-peaks.csv")));
}

}  // namespace
