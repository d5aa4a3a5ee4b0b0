// Every example project opens: its structure and packet pass the engine's checks.

#include <gtest/gtest.h>

#include <filesystem>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

// Runs the info command on each .prj file in the examples folder and expects exit status 0 and the
// structure heading in its output.
TEST(Examples, EveryProjectOpens) {
    const std::filesystem::path folder = testDataPath("../../examples");
    int projects = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".prj") {
            continue;
        }
        ++projects;
        const CliOutcome outcome = runCli({"info", entry.path().string()});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_NE(outcome.out.find("QUANTUM STRUCTURE"), std::string::npos) << entry.path();
    }
    // Without this count an empty folder would pass, as the loop would check nothing. Adding or
    // removing an example means changing the number.
    EXPECT_EQ(projects, 9);
}
