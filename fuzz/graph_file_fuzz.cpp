// Feeds arbitrary bytes to the graph-file reader, as a single graph file and as a series whose
// header file is the first line of the bytes and whose data file is the rest. A document must
// come back either without a graph or with arrays of the sizes its kind and header say. A graph
// that was read must save and reopen as what users rely on: written as a graph file, or as a
// series header and data file, it reads back without a message into a document that writes the
// same text again.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "graphs/graph_file.h"
#include "graphs/graph_kind.h"
#include "graphs/graph_reader.h"

namespace {

class CountingMessages : public MessagePort {
  public:
    int count = 0;
    void message(const std::string&) override { ++count; }
    YesNoCancel askYesNoCancel(const std::string&) override { return YesNoCancel::Cancel; }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return {}; }
};

// Stops with the failed condition's line when `condition` does not hold.
#define check(condition) checkAt((condition), #condition, __LINE__)

void checkAt(bool condition, const char* what, int line) {
    if (!condition) {
        std::fprintf(stderr, "check failed at line %d: %s\n", line, what);
        std::abort();
    }
}

// Graphs larger than this are read but not taken into the corpus, and not written back: their
// round trip is that of a small graph, only slower.
constexpr std::size_t kRoundTripValues = 2000;

using Files = std::map<std::string, std::string>;

int Read(CZelDoc& doc, const std::string& name, const Files& files, const GraphRunInfo& run) {
    CountingMessages messages;
    const auto textOf = [&files](const std::string& file) {
        const auto found = files.find(file);
        return found == files.end() ? std::string() : found->second;
    };
    ReadGraphTexts(doc, name.substr(0, name.find('.')), name, textOf, run, messages);
    return messages.count;
}

void CheckShape(const CZelDoc& doc) {
    const auto bounded = [](const std::vector<double>& a) {
        return static_cast<long long>(a.size()) <= kMaxGraphValues;
    };
    check(bounded(doc.m_pSeries) && bounded(doc.m_pDensity) && bounded(doc.m_pPotential));
    if (doc.m_nKind == kGraphDensity) {
        check(doc.m_pSeries.empty() && doc.m_pDensity.size() == doc.m_pPotential.size());
    } else if (isGraphKind(doc.m_nKind)) {
        check(doc.m_pDensity.empty() && doc.m_pPotential.empty());
    } else {
        check(doc.m_pSeries.empty() && doc.m_pDensity.empty() && doc.m_pPotential.empty());
    }
    if (doc.m_nKind == kGraphSpectrum) {
        check(doc.m_nCount >= 1 &&
              doc.m_pSeries.size() == static_cast<std::size_t>(doc.m_nCount) + 1);
    }
}

bool Small(const CZelDoc& doc) {
    return doc.m_pSeries.size() + doc.m_pDensity.size() <= kRoundTripValues;
}

void CheckSameGraph(const CZelDoc& read, const CZelDoc& first) {
    check(read.m_nKind == first.m_nKind);
    check(read.m_pSeries.size() == first.m_pSeries.size());
    check(read.m_pDensity.size() == first.m_pDensity.size());
}

// Saved and reopened, the graph is the same graph; saved again, the same text.
void CheckRoundTrip(const CZelDoc& doc, const GraphRunInfo& run) {
    const std::string text = GraphFileText(doc, run, GraphFileParts::HeaderAndData);
    CZelDoc again;
    check(Read(again, "g.zel", {{"g.zel", text}}, run) == 0);
    CheckSameGraph(again, doc);
    check(GraphFileText(again, run, GraphFileParts::HeaderAndData) == text);
    if (doc.m_nKind == kGraphDensity) {
        return;  // densities have no series
    }
    // Series name "q": the header file q.zel and the data file of case 3.
    const Files series = {{"q.zel", GraphFileText(doc, run, GraphFileParts::HeaderOnly)},
                          {"q3.zel", GraphFileText(doc, run, GraphFileParts::DataOnly)}};
    CZelDoc fromSeries;
    check(Read(fromSeries, "q3.zel", series, run) == 0);
    CheckSameGraph(fromSeries, doc);
    check(GraphFileText(fromSeries, run, GraphFileParts::HeaderAndData) == text);
}

GraphRunInfo Run() {
    static const std::vector<double> potential(301, 1e-21);
    GraphRunInfo run;
    run.gridPoints = 300;
    run.dz = 4e-10;
    run.dt = 5e-15;
    run.elapsedSteps = 40;
    run.effPotential = potential;
    return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const GraphRunInfo run = Run();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = bytes.find('\n');
    const std::string firstLine = bytes.substr(0, lineEnd);
    const std::string rest = lineEnd == std::string::npos ? "" : bytes.substr(lineEnd + 1);
    bool large = false;
    const Files files[] = {{{"g.zel", bytes}}, {{"s.zel", firstLine}, {"s1.zel", rest}}};
    const char* const names[] = {"g.zel", "s1.zel"};
    for (int k = 0; k < 2; ++k) {
        CZelDoc doc;
        Read(doc, names[k], files[k], run);
        CheckShape(doc);
        if (!isGraphKind(doc.m_nKind)) {
            continue;
        }
        if (Small(doc)) {
            CheckRoundTrip(doc, run);
        } else {
            large = true;
        }
    }
    return large ? -1 : 0;
}
