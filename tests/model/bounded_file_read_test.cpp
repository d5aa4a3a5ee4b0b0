// Files are read whole, but only regular files no larger than the bound of their format: a device
// or a pipe (which may never end) and a file larger than any of ours are refused unread.

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>

#include "model/project_file.h"
#include "model/text_file.h"
#include "support/temp_dir.h"

namespace {

// A file of `size` bytes that takes no room on the disk.
void makeSparseFile(const std::string& path, std::uint64_t size) {
    writeFileBytes(path, "");
    std::filesystem::resize_file(path, size);
}

TEST(BoundedFileRead, TakesRegularFilesUpToTheBoundAndRefusesEverythingElseUnread) {
    TempDir dir;
    writeFileBytes(dir.file("ten.txt"), "0123456789");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::uint64_t bound;
        FileRead expected;
    };
    const Case cases[] = {
        {dir.file("ten.txt"), 10, FileRead::Done},
        {dir.file("ten.txt"), 9, FileRead::TooLarge},
        {"/dev/zero", 1'000'000, FileRead::NotRegular},
        // A pipe without a writer: refused at once instead of waiting for one.
        {dir.file("pipe"), 1'000'000, FileRead::NotRegular},
        {dir.path().string(), 1'000'000, FileRead::Failed},
        {dir.file("missing.txt"), 1'000'000, FileRead::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " within " + std::to_string(c.bound));
        std::string content = "kept";
        EXPECT_EQ(readFileWithin(c.path, c.bound, content), c.expected);
        EXPECT_EQ(content, c.expected == FileRead::Done ? "0123456789" : "kept");
    }
}

TEST(BoundedFileRead, AProjectFileLargerThanAnyOfOursIsNotRead) {
    TempDir dir;
    const std::string path = dir.file("huge.prj");
    makeSparseFile(path, kMaxProjectFileBytes + 1);
    Project project;
    project.note = "unchanged";
    ProjectCaseStart start;
    EXPECT_FALSE(readProject(path, project, start));
    EXPECT_EQ(project.note, "unchanged");
    EXPECT_FALSE(readProject("/dev/zero", project, start));
    // The bound is the most the writer can emit: every real of 13 characters, row numbers of
    // eight digits, each table at its most rows.
    EXPECT_EQ(kMaxProjectFileBytes, 2'440'008'192u);
}

}  // namespace
