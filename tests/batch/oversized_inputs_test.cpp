// zelmora-cli refuses, before reading them, input files larger than any file of their format can
// be and inputs that are no regular file (a device, a pipe), saying which and the bound, instead
// of growing until the memory runs out.

#include <gtest/gtest.h>

#include <filesystem>

#include "batch/batch_fixture.h"
#include "support/temp_dir.h"

namespace {

void makeSparseFile(const std::string& path, std::uintmax_t size) {
    writeFileBytes(path, "");
    std::filesystem::resize_file(path, size);
}

TEST(OversizedInputs, AreRefusedWithTheBoundOfTheirFormat) {
    TempDir dir;
    makeSparseFile(dir.file("huge.prj"), 2'440'008'193);
    makeSparseFile(dir.file("huge.txt"), 2'160'000'217);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string projectBound =
        "larger than 2440008192 bytes, the most a project file (10000000 rows in each table) can "
        "hold; not read";
    const Case cases[] = {
        {{"info", dir.file("huge.prj")}, dir.file("huge.prj") + ": " + projectBound},
        {{"transmission", dir.file("huge.prj"), "--out", dir.file("t.csv")},
         dir.file("huge.prj") + ": " + projectBound},
        {{"run", dir.file("huge.prj"), "--out", dir.file("out")},
         dir.file("huge.prj") + ": " + projectBound},
        {{"info", "/dev/zero"},
         "/dev/zero: not a regular file (a device, a pipe or a socket); not read"},
        {{"import", dir.file("huge.txt"), dir.file("t.prj")},
         "The file " + dir.file("huge.txt") +
             " is larger than 2160000216 bytes, the most an importable structure table can "
             "hold. Nothing was imported."},
        {{"import", "/dev/zero", dir.file("t.prj")},
         "The file /dev/zero is not a regular file (a device, a pipe or a socket). Nothing was "
         "imported."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const CliOutcome outcome = runCli(c.args);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.prj")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("t.csv")));
}

}  // namespace
