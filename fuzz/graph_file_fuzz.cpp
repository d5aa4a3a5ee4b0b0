// Feeds arbitrary bytes to the graph-file reader, as a single graph file and as a series data
// file whose header file is the same bytes. A document must come back either without a graph or
// with arrays of the sizes its kind and header say, never beyond the allocation bound.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "graphs/graph_kind.h"
#include "graphs/graph_reader.h"

namespace {

class SilentMessages : public MessagePort {
  public:
    void message(const std::string&) override {}
    YesNoCancel askYesNoCancel(const std::string&) override { return YesNoCancel::Cancel; }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return {}; }
};

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() /
                 ("zelmora-graph-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

void Write(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void ReadAndCheck(const std::string& name, const GraphRunInfo& run) {
    CZelDoc doc;
    SilentMessages messages;
    GraphRequest request;
    request.kind = kRequestFromFile;
    request.fileName = name;
    request.filePath = (Folder() / name).string();
    ReadGraphDocument(doc, request, run, messages);
    const auto bounded = [](const std::vector<double>& a) {
        return static_cast<long long>(a.size()) <= kMaxGraphValues;
    };
    check(bounded(doc.m_pSeries) && bounded(doc.m_pDensity) && bounded(doc.m_pPotential));
    if (doc.m_nKind == kGraphDensity) {
        check(doc.m_pSeries.empty());
    } else if (isGraphKind(doc.m_nKind)) {
        check(doc.m_pDensity.empty() && doc.m_pPotential.empty());
    }
    if (doc.m_nKind == kGraphSpectrum) {
        check(doc.m_nCount >= 1 &&
              doc.m_pSeries.size() == static_cast<std::size_t>(doc.m_nCount) + 1);
    }
    if (!isGraphKind(doc.m_nKind)) {
        check(doc.m_pSeries.empty() && doc.m_pDensity.empty());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<double> potential(5139, 1e-21);
    GraphRunInfo run;
    run.gridPoints = 5138;
    run.dz = 4e-10;
    run.dt = 5e-15;
    run.effPotential = potential;
    Write(Folder() / "g.zel", data, size);
    ReadAndCheck("g.zel", run);
    // The same bytes as the header of a series whose data file is empty.
    Write(Folder() / "s.zel", data, size);
    Write(Folder() / "s1.zel", data, 0);
    ReadAndCheck("s1.zel", run);
    return 0;
}
