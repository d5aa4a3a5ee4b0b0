/*
 * Checks which files a series may write and when two series would write the same one. A series
 * writes its name alone for the header, the name plus a case number from 1 upwards, and the name
 * plus -end. The two functions are held together by putting each shared file found to
 * SeriesWritesFile for both names.
 */
#include "graphs/series_collisions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct SharedCase {
    const char* a;
    const char* b;
    std::optional<std::string> shared;
};

const SharedCase kShared[] = {
    {"q", "q", "q.zel"},
    {"q", "q1", "q1.zel"},        // q's case 1 and q1's header
    {"q1", "q", "q1.zel"},        // either order
    {"q", "q12", "q12.zel"},      // q's case 12
    {"q1", "q12", "q12.zel"},     // q1's case 2
    {"q", "q-end", "q-end.zel"},  // q's end-of-run graph and q-end's header
    {"q-end", "q-end3", "q-end3.zel"},
    {"q", "q0", std::nullopt},  // case numbers have no leading zero
    {"q", "q01", std::nullopt},
    {"q", "qa1", std::nullopt},
    {"q", "p", std::nullopt},
    {"charge", "current", std::nullopt},
    {"q", "q-end-2", std::nullopt},
    {"q1a", "q1", std::nullopt},
};

TEST(SeriesCollisions, TwoSeriesShareAFileExactlyWhenTheirNamesAllowIt) {
    for (const SharedCase& c : kShared) {
        EXPECT_EQ(SharedSeriesFile(c.a, c.b), c.shared) << c.a << " / " << c.b;
        // Every file named as shared is written by both.
        if (c.shared) {
            EXPECT_TRUE(SeriesWritesFile(c.a, *c.shared)) << c.a;
            EXPECT_TRUE(SeriesWritesFile(c.b, *c.shared)) << c.b;
        }
    }
}

TEST(SeriesCollisions, FilesOfOneSeries) {
    struct FileCase {
        const char* file;
        bool written;
    };
    // The case number must follow the name directly and run to the extension: q120 is case 120 of
    // q, while q1-end is the end-of-run graph of q1.
    const FileCase files[] = {
        {"q.zel", true},   {"q7.zel", true},         {"q120.zel", true},     {"q-end.zel", true},
        {"q0.zel", false}, {"q07.zel", false},       {"q-end-2.zel", false}, {"q.csv", false},
        {"p.zel", false},  {"q-summary.csv", false}, {"q1-end.zel", false},  {"", false},
    };
    for (const FileCase& f : files) {
        EXPECT_EQ(SeriesWritesFile("q", f.file), f.written) << f.file;
    }
    EXPECT_EQ(SeriesEndFileName("q"), "q-end.zel");
}

}  // namespace
