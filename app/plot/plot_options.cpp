/*
 * Turns the words of the command line into PlotOptions and works out where each picture goes.
 * ParsePlotArguments walks the words once from left to right; an option with a value consumes the
 * next word, and a word that is not an option is a file to draw. It stops at the first mistake
 * with one line in `error`. PicturePath is applied later, once per input, using the format and
 * folder parsed here.
 */
#include "app/plot/plot_options.h"

#include <charconv>
#include <filesystem>

namespace {

// The largest picture side: big enough for any print, small enough for memory (32-bit pixels).
constexpr int kMaxSide = 20000;

// Accepts a whole number from 1 to kMaxSide and nothing around it. from_chars skips no blanks and
// takes no plus sign, and the end test refuses trailing text, so "800px" fails although 800 was
// parsed. A number too big for an int comes back as an error, not as a wrapped value.
std::optional<int> Side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > kMaxSide) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<PlotOptions> ParsePlotArguments(const std::vector<std::string>& args,
                                              std::string& error) {
    PlotOptions options;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        const bool takesValue = a == "--size" || a == "--format" || a == "--out";
        // Checked before any branch advances k, so the args[++k] reads below stay in range. The
        // next word is taken as the value whatever it looks like: "--out --log-y" names a folder
        // called --log-y.
        if (takesValue && k + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        // Parsing goes on after --help, so a mistake later on the line is still reported instead
        // of the usage.
        if (a == "--help" || a == "-h") {
            options.help = true;
        } else if (a == "--size") {
            const std::string& v = args[++k];
            // Splits at the first x. "800x600x2" leaves "600x2" for the height, which Side
            // refuses, and "800" has no x and gives neither side.
            const std::size_t x = v.find('x');
            const auto w = x == std::string::npos ? std::nullopt : Side(v.substr(0, x));
            const auto h = x == std::string::npos ? std::nullopt : Side(v.substr(x + 1));
            if (!w || !h) {
                error = "--size takes WxH, two whole numbers from 1 to " +
                        std::to_string(kMaxSide) + " (800x600)";
                return std::nullopt;
            }
            options.width = *w;
            options.height = *h;
        } else if (a == "--format") {
            const std::string& v = args[++k];
            if (v == "png") {
                options.format = PictureFormat::Png;
            } else if (v == "pdf") {
                options.format = PictureFormat::Pdf;
            } else if (v == "svg") {
                options.format = PictureFormat::Svg;
            } else {
                error = "--format is png, pdf or svg";
                return std::nullopt;
            }
        } else if (a == "--log-y") {
            options.logY = true;
        } else if (a == "--out") {
            // A lone "-" is not longer than one character, so it falls to the last branch and
            // counts as a file name.
            options.outDir = args[++k];
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a;
            return std::nullopt;
        } else {
            options.files.push_back(a);
        }
    }
    if (options.files.empty() && !options.help) {
        error = "no file to draw (--help for usage)";
        return std::nullopt;
    }
    return options;
}

std::string PlotUsage() {
    return R"(usage: zelmora-plot [--size WxH] [--format png|pdf|svg] [--out DIR] [--log-y] FILE...
  Draws each graph file, series data file (q3.zel, with its header file q.zel beside it), sweep
  summary (TAG-summary.csv of zelmora-cli run), transmission file (of zelmora-cli transmission)
  or current-voltage file (PROJECT-iv.csv of zelmora-cli iv) into DIR/<name>.png, .pdf or .svg
  and prints each path written. DIR is the file's own folder unless --out names one; pictures
  are 800x600 unless --size says otherwise. A PDF of a graph is its printed page (8 by 10.5
  inches, 1-inch margins). A levels file (PROJECT-levels.csv) given
  with transmission files marks its peaks on their curves and draws nothing of its own, as a
  peaks file (PROJECT-iv-peaks.csv) does the peaks and valleys of current-voltage files; --log-y
  draws transmission curves on a logarithmic T axis.
       zelmora-plot movie PROJECT.prj [--case K] [--graph KIND[:ARGS]]... [--every N] [--fps F]
                          [--size WxH] [--out FILE]
  Runs one case and draws its graphs into an MP4, WebM or GIF movie (zelmora-plot movie --help).
)";
}

// Builds the picture's path by swapping the input's extension for the format's: runs/q3.zel as a
// PDF gives runs/q3.pdf, or pics/q3.pdf with --out pics. A name with another extension keeps it,
// so q3.dat becomes q3.dat.png.
std::string PicturePath(const std::string& file, const PlotOptions& options) {
    const std::filesystem::path path(file);
    std::string name = path.filename().string();
    for (const char* extension : {".zel", ".csv"}) {
        // The length test keeps a file named just ".zel" from ending up with an empty name.
        if (name.size() > 4 && name.ends_with(extension)) {
            name.resize(name.size() - 4);
            // One extension is removed at most: without the break, a.csv.zel would lose .zel and
            // then .csv as well.
            break;
        }
    }
    name += options.format == PictureFormat::Pdf   ? ".pdf"
            : options.format == PictureFormat::Svg ? ".svg"
                                                   : ".png";
    // For a bare file name the parent path is empty, and joining it with the name leaves a
    // relative path in the current folder.
    const std::filesystem::path folder =
        options.outDir.empty() ? path.parent_path() : std::filesystem::path(options.outDir);
    return (folder / name).string();
}
