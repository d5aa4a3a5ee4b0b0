/*
 * Pins down how a WordStream moves through its text. A read starts where the one before it
 * stopped, so the calls within a test build on each other and their order matters. Words end at
 * blanks, while a number ends at the first character that cannot continue it. A number read that
 * fails leaves its text for the next call.
 */
#include <gtest/gtest.h>

#include "model/word_stream.h"

TEST(WordStream, LongWordsAreCutAndTheirRestSkipped) {
    const std::string text = std::string(150, 'x') + " next";
    WordStream in(text);
    ASSERT_TRUE(in.readWord());
    // Of the 150 characters 99 are kept; the other 51 are skipped, or the next read would return
    // them instead of "next".
    EXPECT_EQ(in.lastWord(), std::string(99, 'x'));
    ASSERT_TRUE(in.readWord());
    EXPECT_EQ(in.lastWord(), "next");
    EXPECT_FALSE(in.readWord());
}

TEST(WordStream, NumbersParseAtThePositionWithoutChangingTheLastWord) {
    WordStream in("key 2.5 1e-005\r\n-7 +3 .5e+3x");
    ASSERT_TRUE(in.readWord());
    int whole = 0;
    ASSERT_TRUE(in.readInt(whole));
    EXPECT_EQ(whole, 2);
    EXPECT_EQ(in.lastWord(), "key");
    ASSERT_TRUE(in.readWord());
    EXPECT_EQ(in.lastWord(), ".5");  // the integer read stopped before the point
    double v = 0;
    ASSERT_TRUE(in.readReal(v));
    EXPECT_EQ(v, 1e-5);
    ASSERT_TRUE(in.readInt(whole));
    EXPECT_EQ(whole, -7);
    ASSERT_TRUE(in.readInt(whole));
    EXPECT_EQ(whole, 3);
    // Reads .5e+3 as 500 and stops before the x, which touches the number without a blank.
    ASSERT_TRUE(in.readReal(v));
    EXPECT_EQ(v, 500);
    EXPECT_FALSE(in.readReal(v));  // "x" is no number
    EXPECT_TRUE(in.readWord());
    EXPECT_EQ(in.lastWord(), "x");
}

TEST(WordStream, RejectsWhatIsNoFiniteNumber) {
    for (const char* text : {"", "  ", "nan", "inf", "-", ".", "e5", "99999999999"}) {
        WordStream in(text);
        double v = 0;
        int n = 0;
        const bool real = in.readReal(v);
        WordStream again(text);
        const bool integer = again.readInt(n);
        if (std::string(text) == "99999999999") {
            EXPECT_TRUE(real) << "a large real is still a real";
            EXPECT_FALSE(integer) << "but overflows an integer";
        } else {
            EXPECT_FALSE(real) << text;
            EXPECT_FALSE(integer) << text;
        }
    }
}

TEST(WordStream, OutOfRangeRealsFailButTheirDigitsStillMakeAnInteger) {
    WordStream in("1e400");
    double v = 0;
    EXPECT_FALSE(in.readReal(v));
    // The failed real read has not moved the position, so the integer read starts at the same 1
    // and stops at the e.
    int n = 0;
    EXPECT_TRUE(in.readInt(n));
    EXPECT_EQ(n, 1);
}

TEST(WordStream, SkipToMatchesWholeWordsOnly) {
    WordStream in("Project Note: Note:x Note: end");
    ASSERT_TRUE(in.skipTo("Note:"));
    ASSERT_TRUE(in.skipTo("Note:"));  // already there: no word is read
    ASSERT_TRUE(in.readWord());
    EXPECT_EQ(in.lastWord(), "Note:x");
    EXPECT_FALSE(in.skipTo("missing"));
}

TEST(WordStream, RestOfLineJoinsItsWordsAndStopsAtTheLineEnd) {
    WordStream in("head\t a  b\tc \r\nspace 4\n\nlast");
    ASSERT_TRUE(in.readWord());
    EXPECT_EQ(in.readRestOfLine(), "a b c");
    EXPECT_EQ(in.lastWord(), "");
    ASSERT_TRUE(in.skipTo("space"));
    // The line end is consumed with the line; otherwise the calls below would never get past it to
    // "last".
    EXPECT_EQ(in.readRestOfLine(), "4");
    EXPECT_EQ(in.readRestOfLine(), "");  // the empty line
    EXPECT_EQ(in.readRestOfLine(), "last");
    EXPECT_EQ(in.readRestOfLine(), "");  // at the end
    EXPECT_FALSE(in.readWord());
}
