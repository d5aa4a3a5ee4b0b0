// Feeds arbitrary bytes to the graph-file reader, as a single graph file and as a series whose
// header file is the first line of the bytes and whose data file is the rest. A document must
// come back either without a graph or with arrays of the sizes its kind and header say. A graph
// that was read must save and reopen as what users rely on: written as a graph file, or as a
// series header and data file, it reads back without a message and with the values it was saved
// with, and saving it again gives the same file.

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
#include "graphs/zel_doc.h"
#include "model/number_text.h"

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

// Two texts that must be equal; shows both before stopping when they differ.
void checkSameText(const std::string& again, const std::string& first) {
    if (again != first) {
        std::fprintf(stderr, "written first:\n%s\n\nwritten again:\n%s\n", first.c_str(),
                     again.c_str());
        std::abort();
    }
}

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
    if (doc.m_nKind == GraphKind::Density) {
        check(doc.m_pSeries.empty() && doc.m_pDensity.size() == doc.m_pPotential.size());
    } else if (doc.m_nKind) {
        check(doc.m_pDensity.empty() && doc.m_pPotential.empty());
    } else {
        check(doc.m_pSeries.empty() && doc.m_pDensity.empty() && doc.m_pPotential.empty());
    }
    if (doc.m_nKind == GraphKind::Spectrum) {
        check(doc.m_nCount >= 1 &&
              doc.m_pSeries.size() == static_cast<std::size_t>(doc.m_nCount) + 1);
    }
}

bool Small(const CZelDoc& doc) {
    return doc.m_pSeries.size() + doc.m_pDensity.size() <= kRoundTripValues;
}

// Every value comes back as the file wrote it, to its six digits.
void CheckSameValues(const std::vector<double>& read, const std::vector<double>& written) {
    check(read.size() == written.size());
    for (std::size_t k = 0; k < read.size(); ++k) {
        check(formatReal(read[k]) == formatReal(written[k]));
    }
}

void CheckSameGraph(const CZelDoc& read, const CZelDoc& written) {
    check(read.m_nKind == written.m_nKind);
    CheckSameValues(read.m_pSeries, written.m_pSeries);
    CheckSameValues(read.m_pDensity, written.m_pDensity);
    CheckSameValues(read.m_pPotential, written.m_pPotential);
}

// A density range end is saved to six digits, which beyond 10^6 Å is coarser than a grid step:
// there the reopened range may take other grid points than the saved one. Such a graph must still
// reopen without a message and save to the same file from the second save on.
bool RangeKeepsItsGridPoints(const CZelDoc& doc, const GraphRunInfo& run) {
    if (doc.m_nKind != GraphKind::Density) {
        return true;
    }
    const auto saved = [](double value) { return std::strtod(formatReal(value).c_str(), nullptr); };
    const GridRange before = DensityGridRange(doc.m_dFrom, doc.m_dTo, run.dz);
    const GridRange after = DensityGridRange(saved(doc.m_dFrom), saved(doc.m_dTo), run.dz);
    return before.first == after.first && before.last == after.last;
}

// Saved and reopened, the graph holds the values it was saved with. Columns the reader does not
// take (positions, times, energies) follow from header fields that the first save rounds to six
// digits, so from the second save on every save gives the same file, as a graph file or as a
// series header and data file.
void CheckRoundTrip(const CZelDoc& doc, const GraphRunInfo& run) {
    const std::string first = GraphFileText(doc, run, GraphFileParts::HeaderAndData);
    CZelDoc again;
    check(Read(again, "g.zel", {{"g.zel", first}}, run) == 0);
    if (RangeKeepsItsGridPoints(doc, run)) {
        CheckSameGraph(again, doc);
    }
    const std::string second = GraphFileText(again, run, GraphFileParts::HeaderAndData);
    CZelDoc third;
    check(Read(third, "g.zel", {{"g.zel", second}}, run) == 0);
    checkSameText(GraphFileText(third, run, GraphFileParts::HeaderAndData), second);
    if (doc.m_nKind == GraphKind::Density) {
        return;  // densities have no series
    }
    // Series name "q": the header file q.zel and the data file of case 3.
    const Files series = {{"q.zel", GraphFileText(again, run, GraphFileParts::HeaderOnly)},
                          {"q3.zel", GraphFileText(again, run, GraphFileParts::DataOnly)}};
    CZelDoc fromSeries;
    check(Read(fromSeries, "q3.zel", series, run) == 0);
    CheckSameGraph(fromSeries, again);
    checkSameText(GraphFileText(fromSeries, run, GraphFileParts::HeaderAndData), second);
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
        if (!doc.m_nKind) {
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
