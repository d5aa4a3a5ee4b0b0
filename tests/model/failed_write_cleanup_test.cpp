// A write that fails after its temporary file was made leaves no temporary file behind, and
// leaves what was at the target as it was.

#include <gtest/gtest.h>

#include <filesystem>

#include "model/text_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The names in `folder` that a temporary file of the writer would have.
std::vector<std::string> temporaryNames(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp") != std::string::npos) {
            names.push_back(name);
        }
    }
    return names;
}

TEST(FailedWriteCleanup, NoTemporaryFileIsLeftWhenTheRenameFails) {
    // The target is a folder: the temporary file is written, and the rename over it fails.
    for (const bool holdsAFile : {false, true}) {
        SCOPED_TRACE(holdsAFile ? "a folder holding a file" : "an empty folder");
        TempDir dir;
        const fs::path target = dir.path() / "graph.zel";
        fs::create_directory(target);
        if (holdsAFile) {
            writeFileBytes((target / "kept.zel").string(), "kept\r\n");
        }
        EXPECT_FALSE(writeTextFileAtomically(target.string(), "t\tQ(t)\n"));
        EXPECT_EQ(temporaryNames(dir.path()), std::vector<std::string>{});
        EXPECT_TRUE(fs::is_directory(target));
        if (holdsAFile) {
            EXPECT_EQ(readFileBytes((target / "kept.zel").string()), "kept\r\n");
        }
    }
}

}  // namespace
