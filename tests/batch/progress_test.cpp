// Progress lines and bar on stderr.

#include <gtest/gtest.h>

#include <sstream>

#include "batch/progress.h"

TEST(Progress, BarFillsInProportion) {
    EXPECT_EQ(ProgressBarText(0, 4, 8), "[........]");
    // One case of four fills 8 × 1/4 = 2 cells. A total of 0 gives an empty bar.
    EXPECT_EQ(ProgressBarText(1, 4, 8), "[##......]");
    EXPECT_EQ(ProgressBarText(4, 4, 8), "[########]");
    EXPECT_EQ(ProgressBarText(0, 0, 4), "[....]");
}

TEST(Progress, DurationsReadForAPerson) {
    EXPECT_EQ(DurationText(42.4), "42 s");
    // 185 s is 3 × 60 + 5. From an hour on, seconds are left out, and a negative time reads as 0
    // s.
    EXPECT_EQ(DurationText(185), "3 min 5 s");
    EXPECT_EQ(DurationText(7800), "2 h 10 min");
    EXPECT_EQ(DurationText(-1), "0 s");
}

TEST(Progress, PlainLinesTellEachFinishedCase) {
    std::ostringstream out;
    Progress progress(out, ProgressMode::Lines, 3);
    progress.step(10, 1.0);  // no line for a step
    // 100 ms over 400 steps give 0.25 ms/step. "1 of 3" counts finished cases, whatever the case's
    // own number.
    progress.caseDone(7, 400, 100);
    progress.finish();
    // Only the start of the line is fixed.
    EXPECT_EQ(out.str().rfind("case 7 done (1 of 3): 400 steps, 0.25 ms/step, ", 0), 0u)
        << out.str();
    EXPECT_EQ(out.str().back(), '\n');
}

TEST(Progress, BarIsRedrawnInPlaceAndEndedOnce) {
    std::ostringstream out;
    Progress progress(out, ProgressMode::Bar, 2);
    progress.caseDone(1, 10, 5);
    progress.caseDone(2, 10, 5);
    progress.finish();
    const std::string text = out.str();
    // One of two cases fills 12 of 24 cells, while the text already names case 2.
    EXPECT_EQ(text.rfind("\r[############............] case 2 of 2  step 10  0.5 ms/step", 0), 0u)
        << text;
    EXPECT_NE(text.find("\r[########################] case 2 of 2"), std::string::npos);
    // The first line end is also the last character, so there is exactly one.
    EXPECT_EQ(text.find('\n'), text.size() - 1);
}

TEST(Progress, QuietSaysNothing) {
    std::ostringstream out;
    Progress progress(out, ProgressMode::Quiet, 2);
    progress.step(1, 1);
    progress.caseDone(1, 10, 5);
    progress.finish();
    EXPECT_EQ(out.str(), "");
}
