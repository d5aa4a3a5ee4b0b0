// A data file belongs to the longest series name before a case number whose header file is
// there: series named after projects such as bias2.prj or barrier-0.01.prj are read back.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <optional>

#include "graph_test_support.h"
#include "graphs/graph_commands.h"
#include "graphs/graph_reader.h"
#include "graphs/series_file.h"
#include "support/scripted_graph_dialogs.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

TEST(SeriesNames, TheNamesADataFileCanBelongToEndBeforeACaseNumber) {
    struct NamesCase {
        const char* stem;
        Strings names;  // longest first
    };
    // A case number has no leading zero and runs to the end of the stem. q12 can be split as q1
    // and 2 or as q and 12; q10 only as q and 10, since 0 is no case; q01 only as q0 and 1.
    const NamesCase cases[] = {
        {"q3", {"q"}},
        {"q12", {"q1", "q"}},
        {"bias21", {"bias2", "bias"}},
        {"barrier-0.011", {"barrier-0.01", "barrier-0.0"}},  // not "barrier-0.", case 011
        {"q10", {"q"}},                                      // case 0 does not exist
        {"q01", {"q0"}},
        {"q", {}},
        {"7", {}},  // a series needs a name
        {"run2b", {}},
    };
    for (const NamesCase& c : cases) {
        EXPECT_EQ(SeriesNamesOfDataFile(c.stem), c.names) << c.stem;
    }
}

TEST(SeriesNames, TheFirstLineTellsAHeaderFileFromADataFile) {
    struct TextCase {
        const char* text;
        bool header;
        bool data;
    };
    // The two answers are not opposites: an empty text, plain words and a density graph are
    // neither header nor data.
    const TextCase cases[] = {
        {"t\tQ(t)\t5\t0\t100\t20\t0\t0\r\n", true, false},
        {"t\tJ(t)\t5\t100\t20\t0\t0\r\n", true, false},
        {"E\tF(E)\t0\t0.3\t20\t20\t4\t2\t0\t\r\n", true, false},
        {"t\tC(t)\t5\t0\t100\t20\t0\t0\r\n", true, false},
        {"z\tW(z)\tV(z)\t4\t0\t12\t0\r\n", false, false},  // a density graph is no series
        {"0\t0.25\r\n5e-015\t0.5\r\n", false, true},
        {"-1.5e-014\t1\r\n", false, true},
        {"", false, false},
        {"some words\r\n", false, false},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(IsSeriesHeaderText(c.text), c.header) << c.text;
        EXPECT_EQ(IsSeriesDataText(c.text), c.data) << c.text;
    }
}

// The headers ask for 4 and 2 samples, which with entry 0 makes arrays of 5 and 3. The size of the
// array thus tells which header was applied to the same case data.
constexpr const char* kChargeHeader = "t\tQ(t)\t5\t0\t100\t20\t0\t0\r\n";  // 4 samples
constexpr const char* kCurrentHeader = "t\tJ(t)\t5\t100\t10\t0\t0\r\n";    // 2 samples
constexpr const char* kCaseData = "0\t0.25\r\n5e-015\t0.5\r\n1e-014\t0.75\r\n1.5e-014\t1\r\n";

struct Folder {
    TempDir dir;
    void put(const std::string& name, const std::string& text) const {
        writeFileBytes(dir.file(name), text);
    }
};

// The time step equals the spacing of the samples in kCaseData, so each line goes to one entry and
// no resampling changes the values.
GraphRunInfo runAt5fs() {
    GraphRunInfo run;
    run.gridPoints = 300;
    run.dz = 4e-10;
    run.dt = 5e-15;
    return run;
}

TEST(SeriesNames, ADataFileIsReadWithTheHeaderOfTheLongestSeriesThere) {
    struct ReadCase {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;
        const char* read;
        DocumentKind kind;  // what the header made of it; none: no graph
        std::size_t values;
    };
    // For q12.zel the candidates are q1 and then q. With a header in q1.zel the graph is a current
    // graph of 3 entries; with case data there, the search goes on to q.zel and gives a charge
    // graph of 5.
    const ReadCase cases[] = {
        {"a name ending in a digit",
         {{"bias2.zel", kChargeHeader}, {"bias21.zel", kCaseData}},
         "bias21.zel",
         GraphKind::Charge,
         5},
        {"a name with dots",
         {{"barrier-0.01.zel", kChargeHeader}, {"barrier-0.011.zel", kCaseData}},
         "barrier-0.011.zel",
         GraphKind::Charge,
         5},
        {"the longer of two names",
         {{"q.zel", kChargeHeader}, {"q1.zel", kCurrentHeader}, {"q12.zel", kCaseData}},
         "q12.zel",
         GraphKind::Current,
         3},
        {"a longer name whose file is a case, not a header",
         {{"q.zel", kChargeHeader}, {"q1.zel", kCaseData}, {"q12.zel", kCaseData}},
         "q12.zel",
         GraphKind::Charge,
         5},
        {"no header at all", {{"bias21.zel", kCaseData}}, "bias21.zel", std::nullopt, 0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        for (const auto& [name, text] : c.files) {
            folder.put(name, text);
        }
        CZelDoc doc;
        ScriptedMessages messages;
        ReadGraphDocument(doc, {DocumentRequest::FromFile, folder.dir.file(c.read), c.read},
                          runAt5fs(), messages);
        EXPECT_TRUE(messages.messages.empty());
        if (!c.kind) {
            // Without a header the document stays without kind and data, and no message is shown
            // either.
            EXPECT_EQ(doc.m_nKind, std::nullopt);
            EXPECT_TRUE(doc.m_pSeries.empty());
            continue;
        }
        EXPECT_EQ(doc.m_nKind, c.kind);
        // Stops the test here if the size is wrong, because entries 1 and 2 are read next. Entry 1
        // takes the first line of the file, 0.25 at time 0.
        ASSERT_EQ(doc.m_pSeries.size(), c.values);
        EXPECT_EQ(doc.m_pSeries[1], 0.25);  // the data are the chosen file's
        EXPECT_EQ(doc.m_pSeries[2], 0.5);
    }
}

// Only the header file is chosen in the dialog. The cases are found from its name, and each
// becomes a document of its own, while the header does not, hence 2 and not 3.
TEST(SeriesNames, OpenSeriesOpensTheCasesOfASeriesNamedWithDigitsAndDots) {
    for (const char* name : {"bias2", "barrier-0.01"}) {
        SCOPED_TRACE(name);
        Folder folder;
        const std::string series = name;
        folder.put(series + ".zel", kChargeHeader);
        folder.put(series + "1.zel", kCaseData);
        folder.put(series + "2.zel", kCaseData);

        Strings events;
        RecordingHold worker{events};
        DocumentList list;
        ScriptedGraphDialogs dialogs;
        const Project project;
        std::atomic<int> drawEnabled{1};
        const GraphRunInfo run = runAt5fs();
        // The lambda holds run by reference, so run has to live as long as the context.
        GraphCommandContext context{list, worker, dialogs, project, [&run] { return run; }};
        dialogs.files.push_back(folder.dir.file(series + ".zel"));
        EXPECT_EQ(OpenSeries(context, drawEnabled, nullptr), 2);
        // The streamed part is evaluated only on failure, so front() is not called on an empty
        // list.
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front();
        ASSERT_EQ(list.documents.size(), 2u);
        for (const auto& doc : list.documents) {
            EXPECT_EQ(doc->m_nKind, GraphKind::Charge);
            EXPECT_EQ(doc->m_pSeries.size(), 5u);
        }
    }
}

}  // namespace
