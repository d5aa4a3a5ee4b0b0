// The current–voltage and peaks files: written and read back, rows grouped into curves and
// sorted by bias, and texts that are no such file refused with the reason.

#include "formats/iv_csv.h"
#include "support/status_assertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Curves and peaks are turned into text and parsed back, and hand-written texts check how rows are
// ordered and which are refused. The parsers return a Status that is false on failure and carries
// the reason, and fill the vector passed to them. The two kinds of file are told apart by their
// header line. The last test covers only the names of the files, without writing any.
TEST(CurrentVoltageCsv, CurvesAndPeaksWrittenAreReadBackWithTheirTenDigits) {
    // No value has more than ten significant digits, so the text loses nothing and the curves can
    // be compared for exact equality.
    const std::vector<CurrentVoltageCurve> curves = {
        {0, {0, 0.0050000001, 0.5}, {0, 1.234567891e-7, 98765.43211}},
        {2, {-0.25, 0.25}, {-3.5e4, 3.5e4}},
    };
    std::vector<CurrentVoltageCurve> readCurves;
    ASSERT_TRUE(Succeeded(ParseCurrentVoltageCurves(CurrentVoltageText(curves), readCurves)));
    EXPECT_EQ(readCurves, curves);
    EXPECT_EQ(CurrentVoltageText({curves[1]}),
              "bias_V,potential_index,current_density_A_per_cm2\n"
              "-0.25,2,-35000\n"
              "0.25,2,35000\n");

    const std::vector<PeakValley> peaks = {
        {0, 0.1571307123, 8951.741234, 0.1691012345, 674.4301234, 13.27307841},
        {1, -0.2, -12.5, -0.3, -2.5, 5},
    };
    std::vector<PeakValley> readPeaks;
    ASSERT_TRUE(Succeeded(ParsePeakValleys(PeakValleyText(peaks), readPeaks)));
    EXPECT_EQ(readPeaks, peaks);
    EXPECT_TRUE(IsPeakValleyText(PeakValleyText(peaks)));
    EXPECT_FALSE(IsCurrentVoltageText(PeakValleyText(peaks)));
    // A curve without a peak: the header alone, an empty list.
    ASSERT_TRUE(Succeeded(ParsePeakValleys(PeakValleyText({}), readPeaks)));
    // readPeaks still held the two rows from above, so this also shows that parsing replaces the
    // list instead of adding to it.
    EXPECT_TRUE(readPeaks.empty());
}

TEST(CurrentVoltageCsv, RowsAreGroupedByPotentialAndSortedByBias) {
    const std::string text =
        "bias_V,potential_index,current_density_A_per_cm2\r\n"
        "0.2,1,20\r\n"
        "0,0,0\r\n"
        "0.1,1,10\r\n"
        "0.1,0,5\r\n";
    std::vector<CurrentVoltageCurve> curves;
    ASSERT_TRUE(Succeeded(ParseCurrentVoltageCurves(text, curves)));
    // Curves keep the order in which their potential first appears, so 1 comes before 0. Within a
    // curve the currents move with their biases: 0.2 V, 20 came first in the text and ends up
    // second.
    const std::vector<CurrentVoltageCurve> expected = {{1, {0.1, 0.2}, {10, 20}},
                                                       {0, {0, 0.1}, {0, 5}}};
    EXPECT_EQ(curves, expected);
}

TEST(CurrentVoltageCsv, TextsThatAreNoSuchFileAreRefusedWithTheReason) {
    const std::string iv = "bias_V,potential_index,current_density_A_per_cm2\n";
    const std::string peaks =
        "potential_index,peak_V,peak_A_per_cm2,valley_V,valley_A_per_cm2,peak_to_valley\n";
    struct Case {
        std::string text;
        // Chooses the parser: true for the curve file, false for the peaks file.
        bool curveFile;
        std::string reason;
    };
    const Case cases[] = {
        {"", true, "empty file"},
        {iv, true, "without a row"},
        {"energy_eV,bias_V,potential_index,transmission,reflection\n0,0,0,1,0\n", true,
         "not a current-voltage file"},
        {iv + "0.1,0\n", true, "line 2 has 2 fields"},
        {iv + "0.1,0,abc\n", true, "line 2: 'abc' is not a number"},
        {iv + "0.1,1.5,3\n", true, "potential index '1.5'"},
        {peaks + "0,0.1,1,0.2\n", false, "line 2 has 4 fields"},
        {peaks + "-1,0.1,1,0.2,0.5,2\n", false, "potential index '-1'"},
        {iv, false, "not a peaks file"},
    };
    for (const Case& c : cases) {
        std::vector<CurrentVoltageCurve> curves;
        std::vector<PeakValley> rows;
        const Status parsed = c.curveFile ? ParseCurrentVoltageCurves(c.text, curves)
                                          : ParsePeakValleys(c.text, rows);
        EXPECT_FALSE(parsed) << c.text;
        // Only a part of the message is looked for, so the wording around the reason may change.
        EXPECT_NE(parsed.message.find(c.reason), std::string::npos) << parsed.message;
    }
}

TEST(CurrentVoltageCsv, FilesLieBesideTheProjectOrTheCurveFile) {
    EXPECT_EQ(DefaultCurrentVoltagePath("runs/diode.prj"), "runs/diode-iv.csv");
    // The folder comes from the curve file and the name from the project: out/ from out/x.csv, and
    // diode from runs/diode.prj.
    EXPECT_EQ(PeakValleyPathBeside("out/x.csv", "runs/diode.prj"), "out/diode-iv-peaks.csv");
    EXPECT_EQ(PeakValleyPathBeside("x.csv", "diode.prj"), "diode-iv-peaks.csv");
}

}  // namespace
