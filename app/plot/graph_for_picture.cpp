#include "app/plot/graph_for_picture.h"

#include <filesystem>

#include "app/plot/plot_dialogs.h"
#include "graphs/graph_commands.h"
#include "graphs/graph_kind_table.h"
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

// The kind a graph header names and the step after its labels: the grid step of a density
// graph (Å) or the time step of a time graph (fs); none when the text has no graph header.
DocumentKind HeaderKind(const std::string& text, bool densityAllowed, double& step) {
    WordStream words(text);
    if (!words.readWord() || !words.readWord()) {
        return std::nullopt;
    }
    const DocumentKind kind = KindOfLabel(words.lastWord());
    step = 0;
    if (!kind) {
        return std::nullopt;
    }
    const GraphKindFacts& facts = KindFacts(*kind);
    if (!facts.seriesFiles && !densityAllowed) {
        return std::nullopt;  // a density graph is never part of a series
    }
    if (facts.headerFields.front() != HeaderField::GridStep &&
        facts.headerFields.front() != HeaderField::TimeStep) {
        return kind;  // a spectrum's header has no step
    }
    for (int extra = 2; extra < HeaderLabelCount(facts); ++extra) {
        if (!words.readWord()) {
            return std::nullopt;
        }
    }
    return words.readReal(step) ? kind : std::nullopt;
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
    DocumentKind kind = HeaderKind(text, true, step);
    if (!kind) {
        const std::string folder = FolderOfPath(path);
        const std::string header = folder + SeriesHeaderFileName(SeriesNameOfDataFileIn(
                                                folder, fs::path(path).stem().string()));
        if (std::filesystem::path(header).filename() == std::filesystem::path(path).filename()) {
            error = "not a graph file (no graph header on its first line)";
            return false;
        }
        kind = HeaderKind(FileText(header), false, step);
        if (!kind) {
            error = "not a graph file, and its series header file " + header +
                    (fs::exists(header, ec) ? " holds no graph header" : " is missing");
            return false;
        }
    }
    const GraphArrays arrays = KindFacts(*kind).arrays;
    if (arrays != GraphArrays::Spectrum && !(step > 0)) {
        error = "its graph header has no positive grid or time step";
        return false;
    }
    GraphRunInfo info;
    info.dz = arrays == GraphArrays::DensityAndPotential ? step * units::kAngstromToMetres : 1e-10;
    info.dt = arrays == GraphArrays::TimeSeries ? step * units::kFemtosecondsToSeconds : 1e-15;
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
    if (doc == nullptr || !doc->m_nKind) {
        error = "holds no graph this program can read";
        return false;
    }
    graph.run = ViewRunInfo{info.dz, info.dt, 0, 0, true};
    return true;
}
