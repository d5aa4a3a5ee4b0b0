/*
 * Pins the exact text that numbers take, comparing whole strings for six-digit reals,
 * fifteen-digit dialog reals and plain integers.
 */
#include <gtest/gtest.h>

#include "model/number_text.h"
#include "model/units.h"

TEST(NumberText, RealsUseSixDigitsAndThreeDigitExponents) {
    // Rounding to six significant digits comes before the choice of notation: 999999.5 becomes
    // 1000000, whose exponent of 6 calls for the e form, while 100000 stays plain.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1e-5, "1e-005"},
        {1234567, "1.23457e+006"},
        {-0.25, "-0.25"},
        {1.05e-6 * units::kMetresToAngstrom, "10500"},
        {5e-15 * units::kSecondsToFemtoseconds, "5"},
        {0.0362, "0.0362"},
        {4, "4"},
        {550, "550"},
        {100000, "100000"},
        {999999.5, "1e+006"},
        {0.0001, "0.0001"},
        {-3.5e-12, "-3.5e-012"},
        {1e-300, "1e-300"},
        {1e100, "1e+100"},
        {0, "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatReal(c.value), c.text) << c.value;
    }
}

TEST(NumberText, DialogRealsKeepFifteenDigits) {
    EXPECT_EQ(formatRealForDialog(0.1), "0.1");
    // The product is 4.999999999999999, sixteen digits long, so rounding to fifteen gives 5.
    EXPECT_EQ(formatRealForDialog(5e-15 * units::kSecondsToFemtoseconds), "5");
    EXPECT_EQ(formatRealForDialog(1.05e-6 * units::kMetresToAngstrom), "10500");
    EXPECT_EQ(formatRealForDialog(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(formatRealForDialog(2.5e-20), "2.5e-020");
}

TEST(NumberText, IntegersAreDecimal) {
    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(-17), "-17");
    EXPECT_EQ(formatInt(5138), "5138");
}
