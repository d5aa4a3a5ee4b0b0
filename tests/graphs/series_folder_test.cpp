// A run writes over no file that another series left in its folder: a header file where it would
// write a case, or a case of a series whose header file is there. Its own files of an earlier
// run, and files of cases it does not run, are no obstacle.

#include <gtest/gtest.h>

#include <optional>

#include "graphs/document_list.h"
#include "graphs/series_folder.h"
#include "support/temp_dir.h"

namespace {

// A header starts with column names and a case with a number, so the content decides what a file
// is where the name fits both, as q1.zel does.
constexpr const char* kHeader = "t\tQ(t)\t5\t0\t100\t20\t0\t0\r\n";
constexpr const char* kCase = "0\t0.25\r\n5e-015\t0.5\r\n";

// files is what lies in the folder beforehand; series with firstCase to lastCase is the run about
// to start. No value in found means that the run meets no foreign file.
struct FolderCase {
    const char* what;
    std::vector<std::pair<const char*, const char*>> files;
    const char* series;
    long long firstCase;
    long long lastCase;
    std::optional<ForeignSeriesFile> found;
};

// The header file is at stake only if case 1 is in the run, so q1 from case 2 on does not collide
// with q1.zel. For bias with cases 20 to 30, case 21 is bias21.zel; bias2.zel holds a header, so
// that file is taken as case 1 of bias2. An empty otherCase marks the other series' header.
const FolderCase kFolders[] = {
    {"q1's header where q writes case 1",
     {{"q1.zel", kHeader}, {"q11.zel", kCase}},
     "q",
     1,
     3,
     ForeignSeriesFile{"q1.zel", "q1", ""}},
    {"q's case 1 where q1 writes its header",
     {{"q.zel", kHeader}, {"q1.zel", kCase}, {"q2.zel", kCase}},
     "q1",
     1,
     3,
     ForeignSeriesFile{"q1.zel", "q", "1"}},
    {"q's case 1 without q's header: still a case, not q1's header",
     {{"q1.zel", kCase}},
     "q1",
     1,
     1,
     ForeignSeriesFile{"q1.zel", "q", "1"}},
    {"q's case 12 where a shard of q1 writes case 2",
     {{"q.zel", kHeader}, {"q12.zel", kCase}},
     "q1",
     2,
     2,
     ForeignSeriesFile{"q12.zel", "q", "12"}},
    {"bias2's case 1 where bias writes case 21",
     {{"bias2.zel", kHeader}, {"bias21.zel", kCase}},
     "bias",
     20,
     30,
     ForeignSeriesFile{"bias21.zel", "bias2", "1"}},
    {"the series' own files of an earlier run",
     {{"q.zel", kHeader}, {"q1.zel", kCase}, {"q2.zel", kCase}},
     "q",
     1,
     2,
     std::nullopt},
    {"a name ending in a digit, its own files",
     {{"bias2.zel", kHeader}, {"bias21.zel", kCase}},
     "bias2",
     1,
     1,
     std::nullopt},
    {"q1's header, but the run starts at case 2", {{"q1.zel", kHeader}}, "q", 2, 9, std::nullopt},
    {"q1's case 1 is q's case 11, beyond the run",
     {{"q1.zel", kHeader}, {"q11.zel", kCase}},
     "q",
     2,
     10,
     std::nullopt},
    {"q's case 1, but a shard of q1 without case 1 writes no header",
     {{"q1.zel", kCase}},
     "q1",
     2,
     5,
     std::nullopt},
    {"unrelated files and a case without any header",
     {{"p.zel", kHeader}, {"q7.zel", kCase}, {"notes.zel", "a letter\r\n"}},
     "q",
     1,
     9,
     std::nullopt},
};

TEST(SeriesFolder, AFileOfAnotherSeriesIsFoundWhereTheRunWouldWrite) {
    for (const FolderCase& c : kFolders) {
        // A new folder for each row keeps the files of one row from being found in the next.
        TempDir dir;
        for (const auto& [name, text] : c.files) {
            writeFileBytes(dir.file(name), text);
        }
        const auto found =
            FindForeignSeriesFile(c.series, dir.path().string(), c.firstCase, c.lastCase);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.what;
        if (found) {
            EXPECT_EQ(found->file, c.found->file) << c.what;
            EXPECT_EQ(found->otherSeries, c.found->otherSeries) << c.what;
            EXPECT_EQ(found->otherCase, c.found->otherCase) << c.what;
        }
    }
}

TEST(SeriesFolder, TheRefusalNamesBothSeriesTheFileAndTheFolder) {
    TempDir dir;
    const std::string folder = dir.path().string();
    writeFileBytes(dir.file("q.zel"), kHeader);
    writeFileBytes(dir.file("q1.zel"), kCase);
    DocumentList list;
    auto density = std::make_unique<CZelDoc>();  // a density graph writes no series
    density->m_nKind = GraphKind::Density;
    density->m_szTag = "q1";
    list.documents.push_back(std::move(density));
    // The folder does hold a q1.zel that a series q1 would overwrite, so the absent refusal is due
    // to the graph kind alone.
    EXPECT_EQ(ForeignSeriesFilesRefusal(list, folder, 1, 3), std::nullopt);

    auto charge = std::make_unique<CZelDoc>();
    charge->m_nKind = GraphKind::Charge;
    charge->m_szTag = "q1";
    list.documents.push_back(std::move(charge));
    // q.zel is a header and q1.zel holds case data, so q1.zel counts as case 1 of q, just where
    // the charge graph would put its header.
    EXPECT_EQ(ForeignSeriesFilesRefusal(list, folder, 1, 3),
              "The series 'q1' would overwrite q1.zel in " + folder +
                  ", which is case 1 of the series 'q' written there before. Choose another "
                  "series name or another output folder.");

    // The empty case number selects the header wording. The text follows the record passed in, not
    // the folder, where q1.zel is a case.
    EXPECT_EQ(ForeignSeriesFileMessage("q", folder, {"q1.zel", "q1", ""}),
              "The series 'q' would overwrite q1.zel in " + folder +
                  ", which is the header file of the series 'q1' written there before. Choose "
                  "another series name or another output folder.");
}

}  // namespace
