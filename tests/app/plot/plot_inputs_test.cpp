// Inputs zelmora-plot must tell apart: series whose names end in digits or hold dots, two inputs
// that would draw into one picture, and graphs whose picture would show nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "plot_support.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The fixture `name` of tests/data/plot with its first line replaced by `header` (when given).
std::string fixtureText(const std::string& name, const std::string& header = "") {
    const std::string text = readFileBytes(testDataPath("plot/" + name));
    // The new header brings its own line end, and the data lines follow from just after the
    // fixture's first newline. In a text without a newline, npos + 1 wraps to 0 and the whole text
    // is kept after the header.
    return header.empty() ? text : header + "\r\n" + text.substr(text.find('\n') + 1);
}

// The charge fixture split as a series: its header line alone, and its data lines alone.
std::string chargeHeader() {
    const std::string text = fixtureText("charge.zel");
    // The newline stays with the header, so this and chargeData() cut at the same place and
    // together give back the whole fixture.
    return text.substr(0, text.find('\n') + 1);
}
std::string chargeData() {
    const std::string text = fixtureText("charge.zel");
    return text.substr(text.find('\n') + 1);
}

TEST(PlotInputs, ASeriesNamedWithDigitsOrDotsIsDrawnWithItsOwnHeader) {
    // The data file adds a 1 to the series name. For bias2 that gives bias21.zel, where dropping
    // all the trailing digits would look for bias.zel instead of bias2.zel. In barrier-0.011.zel
    // the first dot is not the start of the extension. The plain q is the ordinary case.
    for (const std::string series : {"bias2", "barrier-0.01", "q"}) {
        TempDir dir;
        writeFileBytes(dir.file(series + ".zel"), chargeHeader());
        writeFileBytes(dir.file(series + "1.zel"), chargeData());
        // Only the data file is named; the program has to find the header file beside it by
        // itself.
        const PlotOutcome outcome = runPlot({dir.file(series + "1.zel")});
        EXPECT_EQ(outcome.status, 0) << series << ": " << outcome.err;
        EXPECT_EQ(outcome.out, dir.file(series + "1.png") + "\n");
        const QImage picture = loadPicture(dir.file(series + "1.png"));
        // This colour is the charge curve's pen. Counting its pixels shows that the curve was
        // drawn, not just the axes.
        EXPECT_GT(countColour(picture, QColor(255, 0, 255)), 100) << series << ": no charge curve";
    }
}

TEST(PlotInputs, TwoInputsOfOneNameDoNotShareAPicture) {
    TempDir dir;
    fs::create_directories(dir.file("a"));
    fs::create_directories(dir.file("b"));
    const std::string first = dir.file("a/charge.zel");
    const std::string second = dir.file("b/charge.zel");
    writeFileBytes(first, fixtureText("charge.zel"));
    // Same file name but another kind of graph, so the colour of the curve tells which input the
    // picture came from.
    writeFileBytes(second, fixtureText("current.zel"));
    const std::string out = dir.file("pictures");
    const std::string picture = (fs::path(out) / "charge.png").string();

    const PlotOutcome outcome = runPlot({"--out", out, first, second});
    // The first picture is drawn and listed, yet the refused second input still makes the status
    // 1.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, picture + "\n");
    EXPECT_EQ(outcome.err, "zelmora-plot: " + second + ": not drawn, its picture " + picture +
                               " is already that of " + first +
                               " (draw them into different --out folders)\n");
    // The picture is the first file's: the charge curve, not the current's.
    const QImage drawn = loadPicture(picture);
    EXPECT_GT(countColour(drawn, QColor(255, 0, 255)), 100);
    // Not one pixel in the current's colour: the second input neither replaced the picture nor was
    // drawn over it.
    EXPECT_EQ(countColour(drawn, QColor(255, 0, 155)), 0);

    // Without --out each stays in its own folder.
    const PlotOutcome apart = runPlot({first, second});
    EXPECT_EQ(apart.status, 0) << apart.err;
    EXPECT_EQ(apart.out, dir.file("a/charge.png") + "\n" + dir.file("b/charge.png") + "\n");
}

TEST(PlotInputs, APictureThatWouldShowNothingIsRefused) {
    // Eight columns; the summary rows below need eight fields each, or they would be refused for
    // their field count before their range is looked at.
    const std::string summaryHeader =
        "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,potential_index,strength_index,"
        "value\r\n";
    struct RangeCase {
        const char* name;
        std::string text;
        const char* reason;
    };
    // The reversed and negative ranges sit in a replaced header over sound fixture data, so only
    // the range can be the reason. The 1e308 cases use ends that are finite on their own, but
    // whose distance of 2e308 is past the largest double, about 1.8e308, and becomes infinity. The
    // two summary files do this once in the energy column and once in the value column.
    const RangeCase cases[] = {
        {"density-reversed.zel", fixtureText("density.zel", "z\tW(z)\tV(z)\t4\t160\t0\t1000"),
         "its range from 160 to 0 Ang holds no grid point: nothing to draw"},
        {"spectrum-reversed.zel",
         fixtureText("spectrum.zel", "E\tF(E)\t0.3\t0\t30\t20\t4\t2\t1000\t"),
         "its energy range from 0.3 to 0 eV is empty or reversed: nothing to draw"},
        {"spectrum-huge.zel",
         fixtureText("spectrum.zel", "E\tF(E)\t-1e308\t1e308\t30\t20\t4\t2\t1000\t"),
         "its energy range from -1e+308 to 1e+308 eV is wider than a picture can scale"},
        {"charge-no-time.zel", fixtureText("charge.zel", "t\tQ(t)\t5\t6288\t12288\t-200\t1000\t0"),
         "its display time of -200 fs holds no sample: nothing to draw"},
        {"current-huge.zel", "t\tJ(t)\t5\t6288\t10\t1000\t0\r\n0\t1e308\r\n5e-015\t-1e308\r\n",
         "its values run from -1e+308 to 1e+308, wider apart than a picture can scale"},
        {"huge-summary.csv",
         summaryHeader + "1,1e308,0,0,0,1,1,0.03\r\n2,-1e308,0,0,0,1,1,0.05\r\n",
         "its energy_eV values run from -1e+308 to 1e+308, wider apart than a picture can scale"},
        {"values-summary.csv",
         summaryHeader + "1,0.05,0,0,0,1,1,1e308\r\n2,0.06,0,0,0,1,1,-1e308\r\n",
         "its values run from -1e+308 to 1e+308, wider apart than a picture can scale"},
    };
    for (const RangeCase& c : cases) {
        TempDir dir;
        const std::string file = dir.file(c.name);
        writeFileBytes(file, c.text);
        const PlotOutcome outcome = runPlot({"--out", dir.file("pictures"), file});
        EXPECT_EQ(outcome.status, 1) << c.name;
        EXPECT_EQ(outcome.out, "") << c.name;
        EXPECT_EQ(outcome.err, "zelmora-plot: " + file + ": " + c.reason + "\n");
        // is_empty throws when the folder does not exist, so this line also relies on the run
        // having created the --out folder before it refused the input.
        EXPECT_TRUE(fs::is_empty(dir.file("pictures"))) << c.name << ": a picture was written";
    }
}

}  // namespace
