// What a stop signal's handler removes: the temporary file of a write in progress, so that a
// command ended at once leaves no half-written file.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "model/text_file.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

bool holdsTemporary(const TempDir& dir) {
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        if (entry.path().filename().string().find(".tmp") != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(PendingTemporaryFiles, TheTemporaryFileOfAWriteInProgressIsRemoved) {
    TempDir dir;
    // Long enough to be caught while its line ends are converted and its bytes written.
    const std::string text(64 << 20, 'x');
    bool written = true;
    std::thread writer([&] { written = writeTextFileAtomically(dir.file("big.txt"), text); });
    bool seen = false;
    for (int k = 0; k < 20000 && !seen; ++k) {
        seen = holdsTemporary(dir);
        if (!seen) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    if (seen) {
        RemovePendingTemporaryFiles();
    }
    writer.join();
    ASSERT_TRUE(seen) << "the write ended before its temporary file was seen";
    EXPECT_FALSE(holdsTemporary(dir));
    // Its file gone, the write cannot put it in place, and says so.
    EXPECT_FALSE(written);
    EXPECT_FALSE(fs::exists(dir.file("big.txt")));
    // With no write in progress there is nothing to remove.
    ASSERT_TRUE(writeTextFileAtomically(dir.file("small.txt"), "kept\n"));
    RemovePendingTemporaryFiles();
    EXPECT_EQ(readFileBytes(dir.file("small.txt")), "kept\r\n");
}

}  // namespace
