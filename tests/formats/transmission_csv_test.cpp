// The curve file of the transmission command: curves written and read back, rows grouped into
// curves and sorted by energy, and texts that are no curve file refused with the reason.

#include "formats/transmission_csv.h"
#include "support/status_assertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/two_transmission_curves.h"

namespace {

// Transmission curves are written as one row per energy and parsed back into curves, with bias and
// potential index repeated in each row to say which curve it belongs to. Further texts check
// grouping, sorting, recognition by the header and the exact message of each refusal. The parser
// reports through its Status and fills the vector it is given.
TEST(TransmissionCsv, CurvesWrittenAreReadBackWithTheirTenDigits) {
    // Values of ten significant digits come back exactly; the levels are not in this file.
    const std::vector<TransmissionCurve> written = {
        {0,
         0,
         {0.075, 0.0900000001, 0.105},
         {1.234567891e-7, 0.9999999999, 0.5},
         {1, 1e-10, 0.5},
         {}},
        {-0.125, 3, {0.075, 0.105}, {0, 1}, {1, 0}, {}},
    };
    std::vector<TransmissionCurve> read;
    ASSERT_TRUE(Succeeded(ParseTransmissionCurves(TransmissionCurvesText(written), read)));
    EXPECT_EQ(read, written);

    // Curve after curve, LF line ends.
    EXPECT_EQ(TransmissionCurvesText({written[1]}),
              "energy_eV,bias_V,potential_index,transmission,reflection\n"
              "0.075,-0.125,3,0,1\n"
              "0.105,-0.125,3,1,0\n");
}

TEST(TransmissionCsv, CurvesAreGroupedByBiasAndPotentialAndSortedByEnergy) {
    std::vector<TransmissionCurve> curves;
    ASSERT_TRUE(Succeeded(ParseTransmissionCurves(kTwoCurves, curves)));
    // Stops the test here if the count is wrong, since the lines below index both curves.
    ASSERT_EQ(curves.size(), 2u);
    EXPECT_EQ(curves[0].biasV, 0);
    EXPECT_EQ(curves[0].potentialIndex, 0);
    // Transmission and reflection are checked against the sorted energies, so a sort that moved
    // the energies alone would fail.
    EXPECT_EQ(curves[0].energyEv, (std::vector<double>{0.1, 0.2, 0.3}));
    EXPECT_EQ(curves[0].transmission, (std::vector<double>{0.01, 1, 0.5}));
    EXPECT_EQ(curves[0].reflection, (std::vector<double>{0.99, 0, 0.5}));
    EXPECT_EQ(curves[1].biasV, 0.05);
    EXPECT_EQ(curves[1].potentialIndex, 1);
    EXPECT_EQ(curves[1].transmission, (std::vector<double>{0.002, 0, 0.1}));
}

TEST(TransmissionCsv, FilesAreToldApartByTheirHeaderAndBadTextsRefusedWithTheReason) {
    EXPECT_TRUE(IsTransmissionText(kTwoCurves));
    // A summary-like header is turned down although it also has an energy column: one shared
    // column name is not enough.
    EXPECT_FALSE(IsTransmissionText("case,energy_eV,value\r\n1,0.1,2\r\n"));
    EXPECT_FALSE(IsTransmissionText(""));

    struct BadCase {
        std::string text;
        const char* error;
    };
    // The cases run from the whole text to the single field: no text, a foreign header, no rows, a
    // missing field, a field that is no number, and an index that is fractional or negative.
    const BadCase cases[] = {
        {"", "empty file, not a transmission file"},
        {"case,value\r\n1,2\r\n",
         "not a transmission file (its first line is not "
         "\"energy_eV,bias_V,potential_index,transmission,reflection\")"},
        {kCurveHeader, "a transmission file without a row"},
        {kCurveHeader + "0.1,0,0,1\r\n", "line 2 has 4 fields, the header 5"},
        {kCurveHeader + "0.1,0,0,1,0\r\n0.2,0,0,x,0\r\n", "line 3: 'x' is not a number"},
        {kCurveHeader + "0.1,0,1.5,1,0\r\n",
         "line 2: the potential index '1.5' is not a whole number"},
        {kCurveHeader + "0.1,0,-1,1,0\r\n",
         "line 2: the potential index '-1' is not a whole number"},
    };
    for (const BadCase& c : cases) {
        // Starts with one empty curve, so a parser that cleared or filled its output before
        // finding the error would be noticed by the size check below.
        std::vector<TransmissionCurve> curves = {{}};
        const Status parsed = ParseTransmissionCurves(c.text, curves);
        EXPECT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.message, c.error);
        EXPECT_EQ(curves.size(), 1u) << "a refused text leaves the curves alone";
    }
}

}  // namespace
