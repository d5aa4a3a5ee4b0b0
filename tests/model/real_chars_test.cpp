// Reading real numbers: the strtod path (the one of standard libraries without a floating-point
// from_chars, such as the WebAssembly build's) gives what std::from_chars gives, to the bit.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/real_chars.h"

namespace {

// Bits are compared because == would let -0 pass for 0. memcpy gives the representation without
// breaking the aliasing rules.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

struct Read {
    std::ptrdiff_t used = 0;
    std::errc error{};
    std::uint64_t bits = 0;
};

template <typename Reader>
Read ReadWith(Reader reader, const std::string& text) {
    double value = -7.25;  // left alone by a failed read
    // Works for a reader whose result unpacks into an end pointer and an errc; end minus the start
    // of the text gives the characters used, 2 for "12abc".
    const auto [end, error] = reader(text.data(), text.data() + text.size(), value);
    return {end - text.data(), error, bitsOf(value)};
}

Read ByFromChars(const std::string& text) {
    return ReadWith(
        [](const char* f, const char* l, double& v) {
            // Where from_chars would take "inf", "nan" or nothing, ReadReal reads no number.
            if (f == l || !((*f >= '0' && *f <= '9') || *f == '.' || *f == '-')) {
                // Returning f itself as the end reports zero characters used, as a failed
                // from_chars does.
                return std::from_chars_result{f, std::errc::invalid_argument};
            }
            // For 1e400 from_chars reports result_out_of_range and leaves v alone, so the bits
            // stay those of -7.25.
            return std::from_chars(f, l, v);
        },
        text);
}

// from_chars is the reference. On success both readers must match it in length and bits. On
// failure the strtod path must give the same error code, while ReadReal need only report some
// error.
void ExpectSameRead(const std::string& text) {
    const Read expected = ByFromChars(text);
    const Read strtod = ReadWith(ReadRealByStrtod, text);
    const Read real = ReadWith(ReadReal, text);
    EXPECT_EQ(strtod.error, expected.error) << '"' << text << '"';
    if (expected.error == std::errc()) {
        EXPECT_EQ(strtod.used, expected.used) << '"' << text << '"';
        EXPECT_EQ(strtod.bits, expected.bits) << '"' << text << '"';
        EXPECT_EQ(real.used, expected.used) << '"' << text << '"';
        EXPECT_EQ(real.bits, expected.bits) << '"' << text << '"';
    } else {
        EXPECT_NE(real.error, std::errc()) << '"' << text << '"';
        // The C function strtod returns infinity on overflow and 0 when it finds no number; this
        // check requires that neither is stored in the caller's value.
        EXPECT_EQ(strtod.bits, bitsOf(-7.25)) << '"' << text << '"';
    }
}

TEST(ReadReal, TakesTheSamePrefixAndValueAsFromChars) {
    // Several entries are texts on which plain strtod and from_chars part ways: strtod skips the
    // blank in " 1", takes the sign of "+1" and reads 0x10 as 16, where from_chars stops after the
    // 0. In 1e+ the unfinished exponent is left over and one character is used.
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "1.5",
                                            "-2.25e3",
                                            "6120",
                                            "0.067",
                                            ".5",
                                            "5.",
                                            "1e",
                                            "1e+",
                                            "1e-3x",
                                            "1E5",
                                            "12abc",
                                            "0x10",
                                            "+1",
                                            " 1",
                                            "",
                                            "-",
                                            ".",
                                            "-.e5",
                                            "inf",
                                            "nan",
                                            "1e400",
                                            "-1e400",
                                            "1e-400",
                                            "4e-320",
                                            "2.2250738585072011e-308",
                                            "1.7976931348623157e308",
                                            "0.1000000000000000055511151231257827",
                                            "9007199254740993",
                                            "1,5",
                                            "3\t4"};
    for (const std::string& text : texts) {
        ExpectSameRead(text);
    }
}

TEST(ReadReal, GivesTheBitsOfEveryWrittenDouble) {
    // The fixed seed gives the same engine output on each run, so a failure can be repeated.
    std::mt19937_64 random(20261225);
    std::uniform_int_distribution<std::uint64_t> anyBits;
    char text[64];
    for (int i = 0; i < 20000; ++i) {
        double value = 0;
        const std::uint64_t bits = anyBits(random);
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isfinite(value)) {
            continue;
        }
        // The shortest text, the 17 digits of %.17g and a short rounding of each.
        const auto shortest = std::to_chars(text, text + sizeof text, value);
        // to_chars writes no terminating zero, so the length comes from ptr.
        ExpectSameRead(std::string(text, shortest.ptr));
        std::snprintf(text, sizeof text, "%.17g", value);
        ExpectSameRead(text);
        std::snprintf(text, sizeof text, "%.6e", value);
        // Seven digits usually name another double than value; what counts is that the readers
        // agree on it.
        ExpectSameRead(text);
    }
}

}  // namespace
