#include "app/plot/plot_command.h"

#include <filesystem>

#include "app/plot/graph_for_picture.h"
#include "app/plot/picture_files.h"
#include "app/plot/plot_options.h"
#include "views/summary_plot.h"

namespace {

bool IsSummaryFile(const std::string& path) {
    return path.ends_with(".csv");
}

// Draws one file into its picture; false with the reason.
bool DrawFile(const std::string& file, const PlotOptions& options, const std::string& picture,
              std::string& error) {
    const bool pdf = options.format == PictureFormat::Pdf;
    if (IsSummaryFile(file)) {
        SummaryPlot plot;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) {
            error = "no such file";
            return false;
        }
        if (!ReadSummaryPlot(file, plot, error)) {
            return false;
        }
        return pdf ? WriteSummaryPdf(plot, options.width, options.height, picture, error)
                   : WriteSummaryPng(plot, options.width, options.height, picture, error);
    }
    GraphForPicture graph;
    if (!ReadGraphForPicture(file, graph, error)) {
        return false;
    }
    const std::string caption = std::filesystem::path(file).filename().string();
    return pdf ? WriteGraphPdf(graph, caption, picture, error)
               : WriteGraphPng(graph, options.width, options.height, picture, error);
}

}  // namespace

int PlotMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = ParsePlotArguments(args, error);
    if (!options) {
        err << "zelmora-plot: " << error << "\n";
        return 1;
    }
    if (options->help) {
        out << PlotUsage();
        return 0;
    }
    if (!options->outDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options->outDir, ec);
        if (!std::filesystem::is_directory(options->outDir, ec)) {
            err << "zelmora-plot: " << options->outDir << ": cannot create the output folder\n";
            return 1;
        }
    }
    int status = 0;
    for (const std::string& file : options->files) {
        const std::string picture = PicturePath(file, *options);
        std::string why;
        if (DrawFile(file, *options, picture, why)) {
            out << picture << "\n";
        } else {
            err << "zelmora-plot: " << file << ": " << why << "\n";
            status = 1;
        }
    }
    return status;
}
