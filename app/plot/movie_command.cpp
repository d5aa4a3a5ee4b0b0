/*
 * Runs one case of a project and films it. MovieMain parses the arguments, lets RecordCase do the
 * work and turns its outcome into messages and an exit code. RecordCase opens a session, gathers
 * the graph documents, starts the case, then opens the movie and passes two hooks to RunOneCase:
 * one feeds the graphs after a step and draws when the interval is due, the other draws the
 * closing frame. Stop signals and movie failures both end the case through s.run.quitRequested,
 * and the cause is sorted out after RunOneCase returns.
 */
#include "app/plot/movie_command.h"

#include <unistd.h>

#include <QImage>

#include <csignal>

#include "app/movie/movie_file.h"
#include "app/movie/movie_frames.h"
#include "app/plot/movie_interval.h"
#include "app/plot/movie_options.h"
#include "batch/case_runner.h"
#include "batch/progress.h"
#include "batch/session.h"
#include "batch/stop_signals.h"
#include "engine/packet_band.h"
#include "engine/run/structure_refresh.h"

namespace {

// The progress of the case on a terminal: "[####......] step 120 of about 219, 41 frames",
// redrawn in place at most every twentieth of the estimate.
class MovieProgress {
  public:
    // An estimate of 0 means none could be made; raising it to 1 keeps the bar's total above zero.
    MovieProgress(std::ostream& err, bool shown, int estimate)
        : err_(err), shown_(shown), estimate_(std::max(estimate, 1)) {}
    void step(int steps, int frames) {
        if (!shown_ || steps < next_) {
            return;
        }
        // With an estimate of 219 the gap is 219 / 50 = 4, so steps 1, 5 and 9 redraw the line;
        // estimates under 100 redraw at each step.
        next_ = steps + std::max(1, estimate_ / 50);
        // A case may outlast its estimate: the bar then stays full while the step count goes on.
        const std::size_t done = static_cast<std::size_t>(std::min(steps, estimate_));
        err_ << "\r" << ProgressBarText(done, static_cast<std::size_t>(estimate_), 30) << " step "
             << steps << " of about " << estimate_ << ", " << frames << " frames" << std::flush;
        drawn_ = true;
    }
    // The case has ended after `steps` steps: the bar full, and its line ended.
    void finish(int steps, int frames) {
        if (drawn_) {
            // The trailing blanks cover what a longer earlier line left behind.
            err_ << "\r" << ProgressBarText(1, 1, 30) << " step " << steps << " of " << steps
                 << ", " << frames << " frames          \n"
                 << std::flush;
            drawn_ = false;
        }
    }

  private:
    std::ostream& err_;
    const bool shown_;
    const int estimate_;
    int next_ = 0;
    bool drawn_ = false;
};

// The documents of the frame in the order asked for; the session's structure graph is closed
// when no entire-structure graph is asked for, so that the feed does not fill it.
bool MakeMovieGraphs(Session& s, const std::vector<MovieGraph>& graphs,
                     std::vector<const CZelDoc*>& documents, std::string& error) {
    const CZelDoc* structure =
        s.documents.documents.empty() ? nullptr : s.documents.documents.front().get();
    const bool wantsStructure =
        graphs.empty() || std::any_of(graphs.begin(), graphs.end(),
                                      [](const MovieGraph& g) { return g.entireStructure; });
    if (!wantsStructure) {
        CloseStructureGraphs(s.context);
        // The closed document must not be reached through the old pointer.
        structure = nullptr;
    }
    if (wantsStructure && structure == nullptr) {
        error = "the project makes no entire-structure graph";
        return false;
    }
    if (graphs.empty()) {
        documents.push_back(structure);
        return true;
    }
    for (const MovieGraph& g : graphs) {
        if (g.entireStructure) {
            documents.push_back(structure);
            continue;
        }
        if (Status made = MakeGraphs(s, {g.graph}); !made) {
            error = std::move(made.message);
            return false;
        }
        // The new graph is the last in the session's list, which owns it; the pointers collected
        // here are good only while the session keeps its documents.
        documents.push_back(s.documents.documents.back().get());
    }
    return true;
}

enum class MovieEnd { Done, Stopped, Failed };

struct MovieRun {
    int steps = 0;   // steps the case ran
    int frames = 0;  // frames in the movie
    int every = 0;
};

MovieEnd RecordCase(const MovieOptions& options, std::ostream& err, MovieRun& result,
                    std::string& error) {
    ProjectSource source;
    if (Status read = ReadProjectSource(options.project, source); !read) {
        error = std::move(read.message);
        return MovieEnd::Failed;
    }
    Session s(source, "");
    std::vector<const CZelDoc*> documents;
    if (Status opened = OpenSession(s); !opened) {
        error = std::move(opened.message);
        return MovieEnd::Failed;
    }
    if (!MakeMovieGraphs(s, options.graphs, documents, error)) {
        return MovieEnd::Failed;
    }
    if (EngineStatus status = CheckPacketEnergies(s.project, s.run); !status) {
        error = status.message;
        return MovieEnd::Failed;
    }
    CasePlan plan;
    if (Status planned = PlanCases(s, options.caseNumber, options.caseNumber, plan); !planned) {
        error = std::move(planned.message);
        return MovieEnd::Failed;
    }
    // The one case number was given as both bounds; the selected entry is an index into
    // plan.cases, not the case number itself.
    const std::size_t k = plan.selected.front();
    FillCaseWeights(s.project, s.run);
    if (EngineStatus status = StartCaseAfresh(s.context, plan.cases[k]); !status) {
        error = status.message;
        return MovieEnd::Failed;
    }
    const int estimate = EstimatedCaseSteps(s.project, s.run);
    const int every =
        options.every > 0 ? options.every : FrameIntervalFor(estimate, kDefaultMovieFrames);
    result.every = every;

    // From the moment the movie's file exists, Ctrl-C ends the case instead of the process.
    InstallStopSignals();
    const std::string path = MoviePath(options);
    MovieFile movie;
    // From here on a return without finish() lets the destructor abandon the movie, so an existing
    // target survives.
    if (!movie.open(path, MovieSettings{options.width, options.height, options.fps}, error)) {
        return MovieEnd::Failed;
    }
    QImage frame(options.width, options.height, QImage::Format_RGB32);
    if (frame.isNull()) {
        error = "no memory for a frame of " + std::to_string(options.width) + "x" +
                std::to_string(options.height) + " pixels";
        return MovieEnd::Failed;
    }
    std::string failure;  // the movie's first failure ends the case
    int lastDrawn = -1;   // the elapsed steps of the last frame
    const auto draw = [&] {
        if (!failure.empty()) {
            return;
        }
        const GraphRunInfo info = MakeGraphRunInfo(s.project, s.run);
        ViewRunInfo view;
        view.dz = s.project.dz;
        view.dt = s.project.dt;
        view.steps = info.elapsedSteps;
        view.stopped = s.run.stopped == 1;
        view.speedShown = false;
        DrawMovieFrame(documents, view, frame);
        if (!AddMovieFrame(movie, frame, failure)) {
            // addFrame may be telling of an earlier frame, encoded on the movie's own thread;
            // there is no use in running the case further.
            s.run.quitRequested = 1;
        }
        lastDrawn = s.run.step;
    };
    MovieProgress progress(err, ::isatty(STDERR_FILENO) == 1, estimate);
    draw();  // the packets before the first step
    // draw() has just noted the step counter; forgetting it makes beforeFinish draw the end state
    // even if the counter still has that value after a single step.
    lastDrawn = -1;
    const StepHook feed = CalculationStepHook(s.context);
    const auto afterStep = [&] {
        if (StopSignal() != 0) {
            s.run.quitRequested = 1;  // the case ends after this step
        }
        // The graphs must take in the step before they are drawn, or the frame would lag behind.
        feed();
        // run.step counts from 0: with an interval of 4, frames fall at run.step 3, 7 and 11,
        // after 4, 8 and 12 steps.
        if ((s.run.step + 1) % every == 0) {
            draw();
        }
        progress.step(s.run.step + 1, movie.frames());
    };
    const auto beforeFinish = [&] {
        result.steps = s.run.step + 1;
        // The density graphs from the final wavefunction, as the end of a calculation shows them.
        for (const auto& doc : s.documents.documents) {
            if (doc->m_nKind == GraphKind::Density) {
                RefreshGraphsAfterCase(s.project, s.run, *doc, s.context.feed);
            }
        }
        // With an interval of 4, a case of 10 steps gets an extra frame for its last step, while
        // one of 8 steps has that frame already.
        if (lastDrawn != s.run.step) {
            draw();
        }
    };
    const EngineStatus status = RunOneCase(s.context, plan.cases, k, afterStep, beforeFinish);
    // Ends the bar's line first, so that an error message starts on a line of its own.
    progress.finish(result.steps, movie.frames());
    if (!status) {
        error = status.message;
        return MovieEnd::Failed;
    }
    // A movie failure ends the case by the quit request, which need not make the status a failure,
    // so it is looked at separately.
    if (!failure.empty()) {
        error = failure;
        return MovieEnd::Failed;
    }
    result.frames = movie.frames();
    if (!movie.finish(error)) {
        return MovieEnd::Failed;
    }
    return StopSignal() != 0 ? MovieEnd::Stopped : MovieEnd::Done;
}

}  // namespace

int MovieMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = ParseMovieArguments(args, error);
    if (!options) {
        err << "zelmora-plot: movie: " << error << "\n";
        return 1;
    }
    if (options->help) {
        out << MovieUsage();
        return 0;
    }
    MovieRun run;
    const MovieEnd end = RecordCase(*options, err, run, error);
    if (end == MovieEnd::Failed) {
        err << "zelmora-plot: " << options->project << ": " << error << "\n";
        return 1;
    }
    out << MoviePath(*options) << ": " << run.frames << " frames, one every " << run.every
        << " steps, of the " << run.steps << " steps of case " << options->caseNumber << "\n";
    if (end == MovieEnd::Stopped) {
        err << "zelmora-plot: stopped at step " << run.steps << " of case " << options->caseNumber
            << "; the movie holds the frames drawn so far\n";
        // The shell convention for an end by signal: 130 for Ctrl-C (SIGINT is 2), 143 for
        // SIGTERM.
        return 128 + StopSignal();
    }
    return 0;
}
