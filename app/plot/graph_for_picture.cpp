#include "app/plot/graph_for_picture.h"

#include <filesystem>

#include "app/plot/plot_dialogs.h"
#include "graphs/graph_commands.h"
#include "graphs/graph_kind.h"
#include "graphs/graph_reader.h"
#include "graphs/series_file.h"
#include "model/text_file.h"
#include "model/units.h"
#include "model/word_stream.h"

namespace {

// Nothing to hold: no calculation runs beside the picture tool.
class NoWorker : public WorkerHold {
  public:
    void hold() override {}
    void release() override {}
};

// The kind a graph header names and the step after its two labels: the grid step of a density
// graph (Å) or the time step of a time graph (fs, every time graph answering kGraphCharge). -1
// when the text has no graph header.
int HeaderKind(const std::string& text, bool densityAllowed, double& step) {
    WordStream words(text);
    if (!words.readWord() || !words.readWord()) {
        return -1;
    }
    const std::string label = words.lastWord();
    step = 0;
    if (label == "W(z)") {
        return densityAllowed && words.readWord() && words.readReal(step) ? kGraphDensity : -1;
    }
    if (label == "Q(t)" || label == "J(t)" || label == "C(t)") {
        return words.readReal(step) ? kGraphCharge : -1;
    }
    return label == "F(E)" ? kGraphSpectrum : -1;
}

std::string FileText(const std::string& path) {
    std::string text;
    readWholeFile(path, text);
    return text;
}

}  // namespace

bool ReadGraphForPicture(const std::string& path, GraphForPicture& graph, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        error = "no such file";
        return false;
    }
    if (fs::is_directory(path, ec)) {
        error = "is a folder, not a graph file";
        return false;
    }
    std::string text;
    if (!readWholeFile(path, text)) {
        error = "cannot be read";
        return false;
    }
    // The steps come from the file's own header, or from its series header file.
    double step = 0;
    int kind = HeaderKind(text, true, step);
    if (kind < 0) {
        const std::string folder = FolderOfPath(path);
        const std::string header = folder + SeriesHeaderFileName(SeriesNameOfDataFileIn(
                                                folder, fs::path(path).stem().string()));
        if (std::filesystem::path(header).filename() == std::filesystem::path(path).filename()) {
            error = "not a graph file (no graph header on its first line)";
            return false;
        }
        kind = HeaderKind(FileText(header), false, step);
        if (kind < 0) {
            error = "not a graph file, and its series header file " + header +
                    (fs::exists(header, ec) ? " holds no graph header" : " is missing");
            return false;
        }
    }
    if (kind != kGraphSpectrum && !(step > 0)) {
        error = "its graph header has no positive grid or time step";
        return false;
    }
    GraphRunInfo info;
    info.dz = kind == kGraphDensity ? step * units::kAngstromToMetres : 1e-10;
    info.dt = kind == kGraphCharge ? step * units::kFemtosecondsToSeconds : 1e-15;
    info.calculation = false;

    NoWorker worker;
    PlotDialogs dialogs;
    dialogs.fileToOpen = path;
    const Project project;
    graph.documents.documents.clear();
    GraphCommandContext context{graph.documents, worker, dialogs, project, [&] { return info; }};
    const CZelDoc* doc = OpenGraph(context);
    if (!dialogs.messages.empty()) {
        error = dialogs.messages.front();
        return false;
    }
    if (doc == nullptr || !isGraphKind(doc->m_nKind)) {
        error = "holds no graph this program can read";
        return false;
    }
    graph.run = ViewRunInfo{info.dz, info.dt, 0, 0, true};
    return true;
}
