/*
 * Turns the arguments of the movie command into a MovieOptions, or into nothing and a one-line
 * reason. ParseMovieArguments walks the arguments once, passing numbers to WholeNumber and graphs
 * to ParseMovieGraph, and stops at the first bad one. What depends on several options together,
 * the format and the size it allows, is checked after the walk. MoviePath gives the output name
 * both here and to the code that writes the movie, so the name checked is the name written.
 */
#include "app/plot/movie_options.h"

#include <filesystem>

#include "app/movie/movie_file.h"

namespace {

constexpr int kMaxSide = 8192;  // the largest movie side the encoders take
constexpr int kMaxFps = 100;    // a GIF counts its delays in hundredths of a second

bool WholeNumber(const std::string& option, const std::string& text, int least, int most, int& out,
                 std::string& error) {
    const auto value = ParseCliInt(text);
    if (!value || *value < least || *value > most) {
        error = option + " takes a whole number from " + std::to_string(least) + " to " +
                std::to_string(most);
        return false;
    }
    // Written only on success, so a refused value leaves the default in place.
    out = *value;
    return true;
}

// --graph KIND[:ARGS]: KIND is density, charge, current, spectrum or center, ARGS those of
// zelmora-cli's --KIND; density alone is the entire structure.
bool ParseMovieGraph(const std::string& text, MovieGraph& graph, std::string& error) {
    // Without a colon find gives npos, and substr(0, npos) is the whole text.
    const std::size_t colon = text.find(':');
    const std::string kind = text.substr(0, colon);
    if (kind != "density" && kind != "charge" && kind != "current" && kind != "spectrum" &&
        kind != "center") {
        error = "--graph: KIND is density, charge, current, spectrum or center";
        return false;
    }
    // Only the bare word means the entire structure; "density:" with nothing after it goes on to
    // ParseCliGraph with an empty value, as does a bare "charge".
    if (colon == std::string::npos && kind == "density") {
        graph.entireStructure = true;
        return true;
    }
    const std::string option = "--" + kind;
    const std::string value = colon == std::string::npos ? "" : text.substr(colon + 1);
    if (!ParseCliGraph(option, value, graph.graph, error)) {
        // ParseCliGraph is given the option as --charge, say; a message opening with that is
        // rewritten to open with --graph charge, which is what the user typed.
        if (error.starts_with(option)) {
            error = "--graph " + kind + error.substr(option.size());
        }
        return false;
    }
    graph.graph.tag.clear();  // a movie writes no series files
    return true;
}

}  // namespace

std::optional<MovieOptions> ParseMovieArguments(const std::vector<std::string>& args,
                                                std::string& error) {
    MovieOptions options;
    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        // Each option that reads args[++k] below must be listed here: this check is what keeps
        // that index inside the arguments.
        const bool takesValue = a == "--case" || a == "--graph" || a == "--every" || a == "--fps" ||
                                a == "--size" || a == "--out";
        if (takesValue && k + 1 >= args.size()) {
            error = a + " needs a value";
            return std::nullopt;
        }
        bool ok = true;
        if (a == "--help" || a == "-h") {
            // The walk goes on after --help, so a bad argument elsewhere is still refused.
            options.help = true;
        } else if (a == "--case") {
            ok = WholeNumber(a, args[++k], 1, 1000000000, options.caseNumber, error);
        } else if (a == "--every") {
            ok = WholeNumber(a, args[++k], 1, 1000000000, options.every, error);
        } else if (a == "--fps") {
            ok = WholeNumber(a, args[++k], 1, kMaxFps, options.fps, error);
        } else if (a == "--graph") {
            MovieGraph graph;
            ok = ParseMovieGraph(args[++k], graph, error);
            options.graphs.push_back(graph);
        } else if (a == "--size") {
            const std::string& v = args[++k];
            // "800x600" splits at the first x into 800 and 600; without an x neither w nor h holds
            // a value and the range message follows.
            const std::size_t x = v.find('x');
            const auto w = x == std::string::npos ? std::nullopt : ParseCliInt(v.substr(0, x));
            const auto h = x == std::string::npos ? std::nullopt : ParseCliInt(v.substr(x + 1));
            if (!w || !h || *w < 16 || *h < 16 || *w > kMaxSide || *h > kMaxSide) {
                error = "--size takes WxH, two whole numbers from 16 to " +
                        std::to_string(kMaxSide) + " (800x600)";
                return std::nullopt;
            }
            options.width = *w;
            options.height = *h;
        } else if (a == "--out") {
            options.out = args[++k];
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short to count as an option and goes on to be taken as the
            // project.
            error = "unknown option " + a + " for movie";
            return std::nullopt;
        } else if (options.project.empty()) {
            options.project = a;
        } else {
            error = "movie takes one project file";
            return std::nullopt;
        }
        if (!ok) {
            return std::nullopt;
        }
    }
    // Help needs no project, so it leaves before the checks that do.
    if (options.help) {
        return options;
    }
    if (options.project.empty()) {
        error = "movie needs a project file (--help for usage)";
        return std::nullopt;
    }
    // Checked after the loop because --size and --out come in any order: 801x600 is refused for an
    // .mp4 even when --out follows it.
    const std::string path = MoviePath(options);
    const auto format = MovieFormatOfPath(path);
    if (!format) {
        error = "--out: a movie's name ends in .mp4, .webm or .gif";
        return std::nullopt;
    }
    if (const std::string problem = MovieSizeProblem(*format, options.width, options.height);
        !problem.empty()) {
        error = "--size: " + problem;
        return std::nullopt;
    }
    return options;
}

// The defaults named in this text are set elsewhere in the code, so a change to one must be
// repeated here.
std::string MovieUsage() {
    return R"(usage: zelmora-plot movie PROJECT.prj [--case K] [--graph KIND[:ARGS]]... [--every N]
                          [--fps F] [--size WxH] [--out FILE]
  Opens the project, runs case K (default 1) and draws its graphs into a movie, one frame every
  N steps and the last step's frame, several graphs tiled in one frame. FILE ends in .mp4
  (H.264), .webm (VP9) or .gif; it is PROJECT.mp4 beside the project unless --out names one.
  KIND and ARGS are those of zelmora-cli run's graph options (units: Å, fs, eV):
    density:FROM:TO[:COMPONENT]   charge:FROM:TO:SPAN   current:LOC:SPAN
    spectrum:FROM:TO:POINTS:TMULT:SMULT:TYPE   center:FROM:TO:SPAN
  density alone, and no --graph at all, is the entire structure. N is chosen so that the movie
  lasts about ten seconds unless --every says otherwise; F is 25 and the size 800x600 unless
  --fps and --size say otherwise (MP4 and WebM need an even width and height). Ctrl-C ends
  the case there and keeps the movie of the frames drawn so far.
)";
}

std::string MoviePath(const MovieOptions& options) {
    if (!options.out.empty()) {
        return options.out;
    }
    std::filesystem::path path(options.project);
    // "runs/a.prj" becomes "runs/a.mp4"; a project name without an extension gets one appended.
    path.replace_extension(".mp4");
    return path.string();
}
