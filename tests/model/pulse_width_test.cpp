// The pulse width a project file may give: what the photon dialog accepts.

#include <gtest/gtest.h>

#include <string>

#include "model/project_file.h"
#include "support/temp_dir.h"

namespace {

// The pulsed-light fixture with its "Width" value replaced by `width`.
std::string withPulseWidth(const std::string& width) {
    std::string text = readFileBytes(testDataPath("project_linear_photon.prj"));
    const std::string line = "Width\t\t\t\t\t\t50\t\t";
    const std::size_t at = text.find(line);
    EXPECT_NE(at, std::string::npos);
    // The tabs are part of the match. If the fixture no longer held the line, replace would throw
    // out_of_range at npos after the failed check above.
    text.replace(at, line.size(), "Width\t\t\t\t\t\t" + width + "\t\t");
    return text;
}

}  // namespace

TEST(PulseWidth, ANegativeWidthIsRefusedAndChangesNothing) {
    // The tiny second value shows that the sign decides, not the size.
    for (const char* width : {"-5", "-1e-300"}) {
        SCOPED_TRACE(width);
        Project project;
        // 7 and 3 differ from the fixture's 50 and 100, so a partly stored read would show.
        project.pulseWidth = 7;
        project.pulseCenterStart = 3;
        ProjectCaseStart start;
        EXPECT_FALSE(readProjectText(withPulseWidth(width), project, start));
        EXPECT_EQ(project.pulseWidth, 7);
        EXPECT_EQ(project.pulseCenterStart, 3);
        EXPECT_FALSE(start.pulseCenter.has_value());
    }
}

TEST(PulseWidth, APositiveOrZeroWidthIsRead) {
    for (const auto& [width, value] :
         {std::pair{"50", 50.0}, std::pair{"0.25", 0.25}, std::pair{"0", 0.0}}) {
        SCOPED_TRACE(width);
        Project project;
        ProjectCaseStart start;
        ASSERT_TRUE(readProjectText(withPulseWidth(width), project, start));
        EXPECT_EQ(project.pulseWidth, value);
        // A width of 0 alone does not reset the centre: the fixture's 100 is still read.
        EXPECT_EQ(project.pulseCenterStart, 100);
    }
}
