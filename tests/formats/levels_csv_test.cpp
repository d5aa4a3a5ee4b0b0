// The levels file of the transmission command: rows written and read back, told apart from a
// curve file, and put on the curve of their own bias and potential.

#include "formats/levels_csv.h"
#include "support/status_assertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kLevelsHeader =
    "bias_V,potential_index,energy_eV,width_eV,lifetime_fs,peak_transmission\r\n";

TEST(LevelsCsv, RowsWrittenAreReadBackWithTheirTenDigits) {
    const std::vector<LevelRow> written = {
        {0, 0, 0.0912345678, 1.5e-4, 4.388e3, 0.9999999999},
        {0.05, 2, 0.1, 2.000000001e-3, 329.1, 0.25},
    };
    std::vector<LevelRow> read;
    ASSERT_TRUE(Succeeded(ParseLevels(LevelsText(written), read)));
    EXPECT_EQ(read, written);
    EXPECT_TRUE(IsLevelsText(LevelsText(written)));
}

TEST(LevelsCsv, ATextThatIsNoLevelsFileIsRefusedWithItsReason) {
    EXPECT_TRUE(IsLevelsText(kLevelsHeader + "0,0,0.09,0.01,36,1\n"));
    EXPECT_FALSE(IsLevelsText("energy_eV,bias_V,potential_index,transmission,reflection\r\n"));
    std::vector<LevelRow> levels;
    EXPECT_TRUE(Succeeded(ParseLevels(kLevelsHeader, levels))) << "no level is fine";
    const Status otherHeader = ParseLevels(
        "energy_eV,bias_V,potential_index,transmission,reflection\r\n"
        "0.1,0,0,1,0\r\n",
        levels);
    EXPECT_FALSE(otherHeader);
    EXPECT_EQ(otherHeader.message,
              "not a levels file (its first line is not "
              "\"bias_V,potential_index,energy_eV,width_eV,lifetime_fs,peak_transmission\")");
    const Status halfIndex = ParseLevels(kLevelsHeader + "0,0.5,0.09,0.01,36,1\r\n", levels);
    EXPECT_FALSE(halfIndex);
    EXPECT_EQ(halfIndex.message, "line 2: the potential index '0.5' is not a whole number");
}

TEST(LevelsCsv, ALevelGoesOnTheCurveOfItsBiasAndPotentialOnly) {
    std::vector<TransmissionCurve> curves = {{0.1, 0, {}, {}, {}, {}}, {0.1, 1, {}, {}, {}, {}}};
    // A bias written with fewer digits still finds its curve; another bias finds none.
    const std::vector<LevelRow> levels = {
        {0.1 + 1e-12, 1, 0.2, 0.01, 66, 0.75},
        {0.2, 0, 0.3, 0.01, 66, 1},
    };
    EXPECT_EQ(AttachLevels(curves, levels), 1);
    EXPECT_TRUE(curves[0].levels.empty());
    EXPECT_EQ(curves[1].levels, (std::vector<TransmissionMark>{{0.2, 0.75}}));
}

}  // namespace
