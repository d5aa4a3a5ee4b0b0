// What a stop signal's handler removes: the temporary file of a write in progress, so that a
// command ended at once leaves no half-written file.

#include <gtest/gtest.h>

#include <atomic>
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

// One write of `text` into `dir`, with the pending temporary files removed as soon as the
// write's temporary file shows. Whether the removal comes before the write's rename depends on the
// scheduler; either way nothing may be left behind, and the write says whether its file is there.
enum class Attempt { NotSeen, RemovedInTime, RemovedTooLate };

Attempt RemoveDuringOneWrite(const TempDir& dir, const std::string& text) {
    bool written = true;
    std::atomic<bool> done = false;
    std::thread writer([&] {
        written = writeTextFileAtomically(dir.file("big.txt"), text);
        done = true;
    });
    bool seen = false;
    while (!seen && !done) {
        seen = holdsTemporary(dir);
        if (!seen) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    if (seen) {
        RemovePendingTemporaryFiles();
    }
    writer.join();
    EXPECT_FALSE(holdsTemporary(dir));
    EXPECT_EQ(written, fs::exists(dir.file("big.txt")));
    fs::remove(dir.file("big.txt"));
    return !seen ? Attempt::NotSeen : written ? Attempt::RemovedTooLate : Attempt::RemovedInTime;
}

TEST(PendingTemporaryFiles, TheTemporaryFileOfAWriteInProgressIsRemoved) {
    TempDir dir;
    // Large enough that writing its bytes takes a while.
    const std::string text(64 << 20, 'x');
    // A busy machine may let a write finish before the removal: try again, a bounded number of
    // times. A removal that does nothing never gets it in time.
    bool removedInTime = false;
    for (int attempt = 0; attempt < 20 && !removedInTime; ++attempt) {
        removedInTime = RemoveDuringOneWrite(dir, text) == Attempt::RemovedInTime;
    }
    EXPECT_TRUE(removedInTime) << "no write in progress lost its temporary file to the removal";
    // With no write in progress there is nothing to remove.
    ASSERT_TRUE(writeTextFileAtomically(dir.file("small.txt"), "kept\n"));
    RemovePendingTemporaryFiles();
    EXPECT_EQ(readFileBytes(dir.file("small.txt")), "kept\r\n");
}

}  // namespace
