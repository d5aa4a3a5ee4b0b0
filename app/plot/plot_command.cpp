/*
 * Runs zelmora-plot from arguments to exit status. PlotMain makes two passes over the files: the
 * first reads the .csv files and collects the level and peak marks, the second draws each
 * remaining file, with those marks on the curves they belong to. DrawCsvFile and DrawGraphFile
 * both load the input, ask for a reason not to draw it, and then write the picture. A failing file
 * puts its reason on `err` and sets the status to 1, and the loop goes on with the next file.
 */
#include "app/plot/plot_command.h"

#include <filesystem>
#include <map>

#include "app/plot/graph_for_picture.h"
#include "app/plot/movie_command.h"
#include "app/plot/picture_files.h"
#include "app/plot/picture_ranges.h"
#include "app/plot/plot_options.h"
#include "formats/iv_csv.h"
#include "formats/levels_csv.h"
#include "formats/transmission_csv.h"
#include "model/text_file.h"
#include "views/iv_plot.h"
#include "views/summary_plot.h"
#include "views/transmission_plot.h"

namespace {

// The comma-separated files, told apart by their header line.
enum class CsvKind { Summary, Transmission, Levels, CurrentVoltage, PeakValley };

// One .csv file as the first pass found it, kept so that the second pass need not read it again.
// When `read` is false, `error` holds the reason and `kind` means nothing.
struct CsvFile {
    bool read = false;
    std::string error;  // why it could not be read
    std::string text;
    CsvKind kind = CsvKind::Summary;
};

// The comparison is case-sensitive: a name ending in .CSV is treated as a graph file.
bool IsCsvFile(const std::string& path) {
    return path.ends_with(".csv");
}

CsvFile ReadCsvFile(const std::string& path) {
    CsvFile file;
    std::error_code ec;
    // With the error code the test does not throw; a path that cannot be examined counts as
    // absent.
    if (!std::filesystem::exists(path, ec)) {
        file.error = "no such file";
        return file;
    }
    if (!readWholeFile(path, file.text)) {
        file.error = "cannot be read";
        return file;
    }
    file.read = true;
    // The first matching test wins. Summary is what is left over, so a .csv with an unknown header
    // goes to ParseSummaryPlot, whose message then explains the refusal.
    file.kind = IsTransmissionText(file.text)     ? CsvKind::Transmission
                : IsLevelsText(file.text)         ? CsvKind::Levels
                : IsCurrentVoltageText(file.text) ? CsvKind::CurrentVoltage
                : IsPeakValleyText(file.text)     ? CsvKind::PeakValley
                                                  : CsvKind::Summary;
    return file;
}

// The file name without folder and last extension: runs/T1-summary.csv gives T1-summary.
std::string TitleOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// The marks of the command line's levels and peaks files, for the curve files given with them.
struct CurveMarks {
    std::vector<LevelRow> levels;
    std::vector<PeakValley> peaks;
};

// Handles transmission, current-voltage and summary files; PlotMain skips levels and peaks files
// that were read, which would otherwise be parsed as summaries here. An unread file of any kind
// does arrive, and its stored reason is reported.
bool DrawCsvFile(const std::string& file, const CsvFile& csv, const CurveMarks& marks,
                 const PlotOptions& options, const std::string& picture, std::string& error) {
    if (!csv.read) {
        error = csv.error;
        return false;
    }
    if (csv.kind == CsvKind::Transmission) {
        TransmissionPlot plot;
        if (Status parsed = ParseTransmissionCurves(csv.text, plot.curves); !parsed) {
            error = std::move(parsed.message);
            return false;
        }
        plot.title = TitleOf(file);
        // The --log-y option has an effect on transmission curves alone; the other plots ignore
        // it.
        plot.logY = options.logY;
        AttachLevels(plot.curves, marks.levels);
        // Assigns and tests in one step: the check's result becomes `error`, which is left empty
        // when drawing goes ahead. The same form is used for the other plots and for graphs.
        if (error = TransmissionPictureProblem(plot); !error.empty()) {
            return false;
        }
        return WriteTransmissionPicture(plot, options.format, options.width, options.height,
                                        picture, error);
    }
    if (csv.kind == CsvKind::CurrentVoltage) {
        CurrentVoltagePlot plot;
        if (Status parsed = ParseCurrentVoltageCurves(csv.text, plot.curves); !parsed) {
            error = std::move(parsed.message);
            return false;
        }
        plot.title = TitleOf(file);
        plot.peaks = marks.peaks;
        if (error = CurrentVoltagePictureProblem(plot); !error.empty()) {
            return false;
        }
        return WriteCurrentVoltagePicture(plot, options.format, options.width, options.height,
                                          picture, error);
    }
    SummaryPlot plot;
    if (Status parsed = ParseSummaryPlot(csv.text, plot); !parsed) {
        error = std::move(parsed.message);
        return false;
    }
    plot.title = TitleOf(file);
    if (error = SummaryPictureProblem(plot); !error.empty()) {
        return false;
    }
    return WriteSummaryPicture(plot, options.format, options.width, options.height, picture, error);
}

bool DrawGraphFile(const std::string& file, const PlotOptions& options, const std::string& picture,
                   std::string& error) {
    GraphForPicture graph;
    if (!ReadGraphForPicture(file, graph, error)) {
        return false;
    }
    if (error = GraphPictureProblem(graph.doc()); !error.empty()) {
        return false;
    }
    // Unlike TitleOf, this keeps the extension, so the printed page of runs/q3.zel is captioned
    // q3.zel. It is used for the PDF only.
    const std::string caption = std::filesystem::path(file).filename().string();
    switch (options.format) {
        case PictureFormat::Pdf:
            return WriteGraphPdf(graph, caption, picture, error);
        case PictureFormat::Svg:
            return WriteGraphSvg(graph, options.width, options.height, picture, error);
        case PictureFormat::Png:
            break;
    }
    return WriteGraphPng(graph, options.width, options.height, picture, error);
}

// The picture path as the system resolves it, so that two spellings of one file compare equal.
std::string SamePictureKey(const std::string& picture) {
    std::error_code ec;
    // weakly_canonical resolves links and dots in the part of the path that exists and accepts a
    // missing tail, which matters because the picture may not have been written yet. Thus
    // out/q.png and out/../out/q.png give one key. If it fails, the absolute path is tidied by its
    // text alone.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(picture, ec);
    return ec ? std::filesystem::absolute(picture, ec).lexically_normal().string()
              : resolved.string();
}

}  // namespace

int PlotMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The word counts as a command only in first place; later on the line "movie" is an ordinary
    // file name.
    if (!args.empty() && args.front() == "movie") {
        return MovieMain(std::vector<std::string>(args.begin() + 1, args.end()), out, err);
    }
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
        // The outcome is judged by whether the folder is there, not by the error code of
        // create_directories, so an existing folder is accepted and a plain file of that name is
        // refused.
        if (!std::filesystem::is_directory(options->outDir, ec)) {
            err << "zelmora-plot: " << options->outDir << ": cannot create the output folder\n";
            return 1;
        }
    }
    int status = 0;
    // The comma-separated files first: the levels files belong to every transmission file of the
    // command line, wherever they stand on it.
    std::map<std::size_t, CsvFile> csvFiles;
    // Marks from all levels and peaks files are pooled, so every curve file is offered the marks
    // of all of them.
    CurveMarks marks;
    std::vector<std::string> levelFiles;
    std::vector<std::string> peakFiles;
    bool anyTransmission = false;
    bool anyCurrentVoltage = false;
    for (std::size_t k = 0; k < options->files.size(); ++k) {
        const std::string& file = options->files[k];
        if (!IsCsvFile(file)) {
            continue;
        }
        // Keyed by position on the command line, not by name, so the second pass can look up its
        // own entry even when a file is given twice.
        CsvFile& csv = csvFiles[k] = ReadCsvFile(file);
        anyTransmission = anyTransmission || (csv.read && csv.kind == CsvKind::Transmission);
        anyCurrentVoltage = anyCurrentVoltage || (csv.read && csv.kind == CsvKind::CurrentVoltage);
        // An unread file is not reported here: its entry stays in the map and DrawCsvFile gives
        // the reason in the second pass, so it gets one line of error and not two.
        if (!csv.read || (csv.kind != CsvKind::Levels && csv.kind != CsvKind::PeakValley)) {
            continue;
        }
        Status parsed;
        if (csv.kind == CsvKind::Levels) {
            // Parsed into a local list and appended on success, so a file that fails halfway adds
            // no marks.
            std::vector<LevelRow> rows;
            parsed = ParseLevels(csv.text, rows);
            if (parsed) {
                marks.levels.insert(marks.levels.end(), rows.begin(), rows.end());
                levelFiles.push_back(file);
            }
        } else {
            std::vector<PeakValley> rows;
            parsed = ParsePeakValleys(csv.text, rows);
            if (parsed) {
                marks.peaks.insert(marks.peaks.end(), rows.begin(), rows.end());
                peakFiles.push_back(file);
            }
        }
        if (!parsed) {
            err << "zelmora-plot: " << file << ": " << parsed.message << "\n";
            status = 1;
        }
    }
    std::map<std::string, std::string> drawnPictures;  // picture -> the file drawn into it
    for (std::size_t k = 0; k < options->files.size(); ++k) {
        const std::string& file = options->files[k];
        const auto csv = csvFiles.find(k);
        // `read` is tested as well as the kind, so that an unreadable file falls through to be
        // reported.
        if (csv != csvFiles.end() && csv->second.read &&
            (csv->second.kind == CsvKind::Levels || csv->second.kind == CsvKind::PeakValley)) {
            continue;  // drawn on the curves of the other files, or refused above
        }
        const std::string picture = PicturePath(file, *options);
        // Inputs of one name from different folders would draw into one picture.
        const std::string key = SamePictureKey(picture);
        // The first file drawn keeps the picture. For a/q.zel and b/q.zel with --out pics, both
        // want pics/q.png, and the second is refused rather than overwriting the first.
        if (const auto drawnFrom = drawnPictures.find(key); drawnFrom != drawnPictures.end()) {
            err << "zelmora-plot: " << file << ": not drawn, its picture " << picture
                << " is already that of " << drawnFrom->second
                << " (draw them into different --out folders)\n";
            status = 1;
            continue;
        }
        std::string why;
        const bool drawn = csv != csvFiles.end()
                               ? DrawCsvFile(file, csv->second, marks, *options, picture, why)
                               : DrawGraphFile(file, *options, picture, why);
        // The key is recorded after success only, so a file that could not be drawn does not block
        // a later one with the same picture path.
        if (drawn) {
            drawnPictures.emplace(key, file);
            out << picture << "\n";
        } else {
            err << "zelmora-plot: " << file << ": " << why << "\n";
            status = 1;
        }
    }
    // These notes leave the status alone: a command line with just a valid levels file prints the
    // note and returns 0.
    if (!anyTransmission) {
        for (const std::string& file : levelFiles) {
            err << "zelmora-plot: note: " << file
                << ": a levels file draws nothing alone; its peaks are marked on the transmission "
                   "files given with it\n";
        }
    }
    if (!anyCurrentVoltage) {
        for (const std::string& file : peakFiles) {
            err << "zelmora-plot: note: " << file
                << ": a peaks file draws nothing alone; its peaks and valleys are marked on the "
                   "current-voltage files given with it\n";
        }
    }
    return status;
}
