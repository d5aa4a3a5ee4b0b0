/*
 * Reads graph files into documents and checks the values, the resampling to the run's own steps
 * and the refusal of bad input. Files come from the test data folder or are written to a temporary
 * folder first; readDoc hands the path to the reader and collects the messages. A refused file
 * leaves a document with a title but no kind and no values, and expectNoGraph checks for that. The
 * last two tests also write a document's text and read it back, so that writer and reader are held
 * to the same count of lines.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "graph_docs.h"
#include "graphs/graph_file.h"
#include "graphs/graph_reader.h"
#include "model/units.h"
#include "support/numeric.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Values = std::vector<double>;

// The calculation flag tells the reader that a calculation exists, which makes it refuse series
// data files; the default lets them load.
GraphRunInfo runWith(double dz, double dt, bool calculation = false) {
    GraphRunInfo run;
    run.gridPoints = 300;
    run.dz = dz;
    run.dt = dt;
    run.calculation = calculation;
    return run;
}

std::unique_ptr<CZelDoc> readDoc(const std::string& path, const GraphRunInfo& run,
                                 ScriptedMessages& messages) {
    auto doc = std::make_unique<CZelDoc>();
    ReadGraphDocument(*doc, {DocumentRequest::FromFile, path, fs::path(path).filename().string()},
                      run, messages);
    return doc;
}

// Files hold rounded numbers, so values are compared to 6 digits. The size check must come first,
// since the loop indexes both vectors; when it fails it ends only this helper, and the calling
// test goes on.
void expectAgree(const Values& actual, const Values& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) {
        EXPECT_TRUE(agreeToDigits(actual[k], expected[k], 6)) << "entry " << k;
    }
}

void expectNoGraph(const CZelDoc& doc) {
    EXPECT_EQ(doc.m_nKind, std::nullopt);
    EXPECT_TRUE(doc.m_pSeries.empty());
    EXPECT_TRUE(doc.m_pDensity.empty());
    EXPECT_TRUE(doc.m_pPotential.empty());
}

TEST(GraphReader, ReadsBackEveryKindWrittenByTheWriter) {
    for (const GraphKind kind : kAllGraphKinds) {
        SCOPED_TRACE(fixtureName(kind));
        ScriptedMessages messages;
        // The run has the steps the files were written with, 4 Å and 5 fs, so the values come back
        // without resampling.
        const auto doc = readDoc(testDataPath(fixtureName(kind)), runWith(4e-10, 5e-15), messages);
        const auto written = fixtureDocument(kind);
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(doc->m_nKind, kind);
        EXPECT_EQ(doc->m_szTitle, fs::path(fixtureName(kind)).stem().string());
        EXPECT_EQ(doc->m_szTag, "");
        EXPECT_EQ(doc->m_nShownTime, kind == GraphKind::Density ? 10000 : 15);
        EXPECT_EQ(doc->m_dFrom, written->m_dFrom);
        // The header of a current graph goes from the start straight to the display time and has
        // no end value to read back.
        if (kind != GraphKind::Current) {
            EXPECT_EQ(doc->m_dTo, written->m_dTo);
        }
        if (kind != GraphKind::Density) {
            EXPECT_EQ(doc->m_dSpan, written->m_dSpan);
            EXPECT_EQ(doc->m_nCount, written->m_nCount);
        }
        EXPECT_EQ(doc->m_nSpatialMultiple, written->m_nSpatialMultiple);
        EXPECT_EQ(doc->m_nSpectrum, written->m_nSpectrum);
        expectAgree(doc->m_pDensity, written->m_pDensity);
        expectAgree(doc->m_pPotential, written->m_pPotential);
        Values series = written->m_pSeries;
        if (IsTimeGraph(kind)) {
            series[0] = 0;  // sample 0 is not in the file
        }
        expectAgree(doc->m_pSeries, series);
    }
}

// q.zel holds the header of a charge graph, q3.zel the data of case 3.
struct SeriesOnDisk {
    // dir is declared before folder because folder is initialised from its path.
    TempDir dir;
    fs::path folder;
    explicit SeriesOnDisk(const char* subfolder) : folder(dir.path() / subfolder) {
        fs::create_directories(folder);
        writeFileBytes((folder / "q.zel").string(), "t\tQ(t)\t5\t0\t100\t20\t0\t0\r\n");
        writeFileBytes((folder / "q3.zel").string(),
                       "0\t0.25\r\n5e-015\t0.5\r\n1e-014\t0.75\r\n1.5e-014\t1\r\n");
    }
    std::string file(const char* name) const { return (folder / name).string(); }
};

TEST(GraphReader, SeriesDataFileTakesItsHeaderFromTheSeriesHeaderFile) {
    // A dot in a folder name must not cut the file name short.
    for (const char* subfolder : {"plain", "run.v2"}) {
        SCOPED_TRACE(subfolder);
        SeriesOnDisk series(subfolder);
        ScriptedMessages messages;
        const auto data = readDoc(series.file("q3.zel"), runWith(4e-10, 5e-15), messages);
        EXPECT_EQ(data->m_nKind, GraphKind::Charge);
        EXPECT_EQ(data->m_szTitle, "q3");
        EXPECT_EQ(data->m_szTag, "");
        EXPECT_EQ(data->m_dSpan, 20);
        // The display time of 20 fs comes from q.zel: at 5 fs it makes 4 samples, one for each
        // data line of q3.zel, after the unwritten sample 0.
        EXPECT_EQ(data->m_pSeries, (Values{0, 0.25, 0.5, 0.75, 1}));

        // The header file alone is a single charge graph without data.
        const auto header = readDoc(series.file("q.zel"), runWith(4e-10, 5e-15), messages);
        EXPECT_EQ(header->m_nKind, GraphKind::Charge);
        EXPECT_EQ(header->m_szTitle, "q");
        EXPECT_EQ(header->m_pSeries, Values(5, 0.0));
        EXPECT_TRUE(messages.messages.empty());
    }
}

TEST(GraphReader, SeriesDataFileIsRefusedWhileACalculationExists) {
    SeriesOnDisk series("s");
    ScriptedMessages messages;
    const auto doc = readDoc(series.file("q3.zel"), runWith(4e-10, 5e-15, true), messages);
    EXPECT_EQ(messages.messages, Strings{"Please Quit before loading a series graph"});
    EXPECT_EQ(doc->m_szTitle, "Please close window");
    expectNoGraph(*doc);
}

TEST(GraphReader, SeriesDataFileWithoutHeaderFileHoldsNoGraph) {
    SeriesOnDisk series("s");
    // For r3.zel the header would be r.zel, which does not exist. The document keeps the file's
    // title, and unlike a damaged file this gives no message.
    fs::rename(series.file("q3.zel"), series.file("r3.zel"));
    ScriptedMessages messages;
    const auto doc = readDoc(series.file("r3.zel"), runWith(4e-10, 5e-15), messages);
    EXPECT_EQ(doc->m_szTitle, "r3");
    expectNoGraph(*doc);
    EXPECT_TRUE(messages.messages.empty());
}

// name serves only as the trace text of a failing case. The file itself is named g.zel by
// readText, so a document read this way has the title g.
struct FileCase {
    const char* name;
    const char* text;
};

std::unique_ptr<CZelDoc> readText(const FileCase& c, const GraphRunInfo& run,
                                  ScriptedMessages& messages) {
    TempDir dir;
    const std::string path = dir.file("g.zel");
    writeFileBytes(path, c.text);
    return readDoc(path, run, messages);
}

TEST(GraphReader, AcceptsLineFeedsTwoDigitExponentsAndARealTimeField) {
    ScriptedMessages messages;
    const auto doc = readText({"", "t\tQ(t)\t5\t0\t100\t10\t12.5\t7\n0\t0.5\n5e-15\t0.75\n"},
                              runWith(4e-10, 5e-15), messages);
    EXPECT_EQ(doc->m_nShownTime, 12);
    EXPECT_EQ(doc->m_nCount, 7);
    EXPECT_EQ(doc->m_dSpan, 10);
    EXPECT_EQ(doc->m_pSeries, (Values{0, 0.5, 0.75}));
}

TEST(GraphReader, ResamplesToTheCurrentTimeStepAndGridStep) {
    ScriptedMessages messages;
    // Written with dt 5 fs, read with 2.5 fs: every file sample twice, whichever way 2.5 fs was
    // turned into seconds.
    for (const double dt : {2.5e-15, 2.5 * units::kFemtosecondsToSeconds}) {
        SCOPED_TRACE(testing::Message() << "dt " << dt << " s");
        const auto time = readText({"", "t\tJ(t)\t5\t0\t25\t0\t0\n0\t1\n0\t2\n0\t3\n0\t4\n0\t5\n"},
                                   runWith(4e-10, dt), messages);
        // 25 fs at 2.5 fs are 10 samples after sample 0. Sample k takes file sample k / 2 rounded
        // up: samples 1 and 2 take the first, 3 and 4 the second. A tiny rounding error in the
        // ratio must not move a sample to its neighbour.
        EXPECT_EQ(time->m_pSeries, (Values{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5})) << dt;
    }
    // Written with dz 4 Å over 0..16 Å (4 lines), read with 2 Å: points 1..8.
    const auto density =
        readText({"", "z\tW(z)\tV(z)\t4\t0\t16\t0\n0\t1\t10\n0\t2\t20\n0\t3\t30\n0\t4\t40\n"},
                 runWith(2e-10, 5e-15), messages);
    EXPECT_EQ(density->m_pDensity, (Values{1, 2, 2, 3, 3, 4, 4, 4}));
    EXPECT_EQ(density->m_pPotential, (Values{10, 20, 20, 30, 30, 40, 40, 40}));
    EXPECT_TRUE(messages.messages.empty());
}

TEST(GraphReader, FileEndingBetweenLinesLeavesTheRestZero) {
    ScriptedMessages messages;
    const auto doc = readText({"", "E\tF(E)\t0\t0.1\t4\t10\t5\t2\t0\t\n0\t7\n0.025\t8\n"},
                              runWith(4e-10, 5e-15), messages);
    // 4 energy intervals have 5 points. A file that stops after a complete line is accepted, and
    // the 3 points without a line are 0; a line cut short is refused, as the next test shows.
    EXPECT_EQ(doc->m_pSeries, (Values{7, 8, 0, 0, 0}));
    EXPECT_TRUE(messages.messages.empty());
}

TEST(GraphReader, DamagedFilesAreRefusedWholeWithAMessage) {
    // Two cases have a sound header and a good first data line before the bad one; the document
    // must still hold none of it.
    const FileCase cases[] = {
        {"header ends early", "t\tQ(t)\t5\t0\t100\n"},
        {"header value not a number", "t\tQ(t)\t5\tabc\t100\t10\t0\t0\n"},
        {"data value not a number", "t\tQ(t)\t5\t0\t100\t10\t0\t0\n0\t0.5\n5e-015\tx\n"},
        {"data line cut short", "z\tW(z)\tV(z)\t4\t0\t12\t0\n4e-010\t1\t2\n8e-010\t3\n"},
        {"grid step 0", "z\tW(z)\tV(z)\t0\t0\t12\t0\n"},
        {"negative time step", "t\tC(t)\t-5\t0\t100\t10\t0\t0\n"},
        {"spatial multiple 0", "E\tF(E)\t0\t0.1\t4\t10\t0\t2\t0\t\n"},
        {"no energy interval", "E\tF(E)\t0\t0.1\t0\t10\t5\t2\t0\t\n"},
        {"count beyond int", "t\tJ(t)\t5\t0\t10\t0\t1e20\n"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        const auto doc = readText(c, runWith(4e-10, 5e-15), messages);
        EXPECT_EQ(messages.messages, Strings{kGraphDamagedMessage});
        expectNoGraph(*doc);
        EXPECT_EQ(doc->m_szTitle, "g");
    }
}

TEST(GraphReader, HeadersAskingForMoreThanTenMillionValuesAreRefused) {
    // The sizes asked for are 1e12 / 5 = 2e11 samples, 10 / 1e-300 = 1e301 file samples, 1e20 / 4
    // = 2.5e19 density lines and 20 million energy intervals. The files hold no data lines, so the
    // header alone must lead to the refusal.
    const FileCase cases[] = {
        {"display time", "t\tQ(t)\t5\t0\t100\t1e12\t0\t0\n"},
        {"file time step", "t\tJ(t)\t1e-300\t0\t10\t0\t0\n"},
        {"density range", "z\tW(z)\tV(z)\t4\t0\t1e20\t0\n"},
        {"spectrum points", "E\tF(E)\t0\t0.1\t20000000\t10\t5\t2\t0\t\n"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessages messages;
        const auto doc = readText(c, runWith(4e-10, 5e-15), messages);
        EXPECT_EQ(messages.messages, Strings{kGraphTooLargeMessage});
        expectNoGraph(*doc);
    }
}

// A density graph whose range lies far beyond the grid (about 5e18 Å) has no point on it. Its
// header still counts lines by distance: 5e6 at the file's step, 1e17 at the grid step the
// program saves it with. The saved graph reopens without a message, as the first did.
TEST(GraphReader, ADensityBeyondTheGridSavesAndReopens) {
    const GraphRunInfo run = runWith(4e-10, 5e-15);
    ScriptedMessages messages;
    const auto doc =
        readText({"", "z\tW(z)\tV(z)\t1.05555e11\t4.98311e18\t5.55556e18\t0\n"}, run, messages);
    ASSERT_TRUE(messages.messages.empty());
    ASSERT_EQ(doc->m_nKind, GraphKind::Density);
    // An empty array with a kind set is a valid graph here, unlike a refused file, which has no
    // kind.
    EXPECT_TRUE(doc->m_pDensity.empty());
    const std::string saved = GraphFileText(*doc, run, GraphFileParts::HeaderAndData);
    const auto back = readText({"", saved.c_str()}, run, messages);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(back->m_nKind, GraphKind::Density);
    EXPECT_EQ(GraphFileText(*back, run, GraphFileParts::HeaderAndData), saved);
}

}  // namespace

// Ends between grid points: 1 to 102 Å at 4 Å is the 26 points 1..26 (4 to 104 Å), one more than
// (102 − 1) / 4 rounds to. The saved graph reopens with all 26 and saves to the same file again.
TEST(GraphReader, ADensityWhoseEndsFallBetweenGridPointsReopensWithAllItsPoints) {
    const GraphRunInfo run = runWith(4e-10, 5e-15);
    CZelDoc doc;
    doc.m_nKind = GraphKind::Density;
    doc.m_dFrom = 1;
    doc.m_dTo = 102;
    // Density rises and potential falls from point to point, so a shift by one point or swapped
    // columns would show.
    for (int k = 0; k < 26; ++k) {
        doc.m_pDensity.push_back(0.01 * (k + 1));
        doc.m_pPotential.push_back(1e-21 * (26 - k));
    }
    TempDir dir;
    const std::string path = dir.file("between.zel");
    const std::string text = GraphFileText(doc, run, GraphFileParts::HeaderAndData);
    writeFileBytes(path, text);
    ScriptedMessages messages;
    const auto back = readDoc(path, run, messages);
    EXPECT_TRUE(messages.messages.empty());
    expectAgree(back->m_pDensity, doc.m_pDensity);
    expectAgree(back->m_pPotential, doc.m_pPotential);
    EXPECT_EQ(GraphFileText(*back, run, GraphFileParts::HeaderAndData), text);
}
