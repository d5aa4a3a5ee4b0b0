// project.run: zelmora-cli run's own run of a project, on a thread of its own while the calling
// thread waits without the GIL, looks for Ctrl-C and hands the progress lines to Python.

#include <pybind11/functional.h>
#include <pybind11/stl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <sstream>
#include <streambuf>
#include <thread>

#include "batch/cli_args.h"
#include "batch/run_command.h"
#include "bindings.h"

namespace {

// The lines written to a stream, kept for another thread to take.
class LineQueue : public std::streambuf {
  public:
    std::deque<std::string> take() {
        std::lock_guard lock(mutex_);
        std::deque<std::string> lines;
        lines.swap(lines_);
        return lines;
    }

  protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) {
            return 0;
        }
        std::lock_guard lock(mutex_);
        if (c == '\n') {
            lines_.push_back(partial_);
            partial_.clear();
        } else {
            partial_.push_back(static_cast<char>(c));
        }
        return c;
    }

  private:
    std::mutex mutex_;
    std::string partial_;
    std::deque<std::string> lines_;
};

// The run's options from zelmora-cli's own arguments, so the graphs are checked as the command
// line checks them.
CliRun RunOptions(const std::vector<std::string>& graphArgs, const std::string& out, int jobs,
                  int lanes, std::optional<std::pair<int, int>> cases, bool saveGraphs) {
    std::vector<std::string> args{"run", "project.prj"};
    args.insert(args.end(), graphArgs.begin(), graphArgs.end());
    args.insert(args.end(), {"--out", out});
    if (jobs > 0) {
        args.insert(args.end(), {"--jobs", std::to_string(jobs)});
    }
    if (lanes > 0) {
        args.insert(args.end(), {"--lanes", std::to_string(lanes)});
    }
    if (cases) {
        args.insert(args.end(), {"--cases", std::to_string(cases->first) + "-" +
                                                std::to_string(cases->second)});
    }
    if (saveGraphs) {
        args.push_back("--save-graphs");
    }
    std::string error;
    const std::optional<CliCommand> command = ParseCliArguments(args, error);
    if (!command) {
        throw py::value_error(error);
    }
    return command->run;
}

// How often the waiting thread looks for Ctrl-C and progress.
constexpr auto kPollInterval = std::chrono::milliseconds(50);

py::tuple Run(const PyProject& project, const std::vector<std::string>& graphArgs,
              const std::string& out, int jobs, int lanes, std::optional<std::pair<int, int>> cases,
              bool saveGraphs, const std::function<void(const std::string&)>& progressLine) {
    CliRun options = RunOptions(graphArgs, out, jobs, lanes, cases, saveGraphs);
    options.project = project.saved ? project.source.path : std::string();
    const ProjectSource source = project.source;

    LineQueue progressLines;
    std::ostream err(&progressLines);
    std::ostringstream report;
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    RunOutcome outcome = RunOutcome::Failed;
    std::string error;
    std::thread runner([&] {
        try {
            outcome = RunReadProject(
                options, source, report, err, [&] { return stop.load(); }, ProgressMode::Lines,
                error);
        } catch (const std::exception& e) {
            outcome = RunOutcome::Failed;
            error = e.what();
        }
        std::lock_guard lock(mutex);
        done = true;
        ended.notify_all();
    });

    // A Python exception (Ctrl-C's KeyboardInterrupt, or one the progress callback raised) stops
    // the run; it is raised once the workers have ended.
    std::optional<py::error_already_set> interrupted;
    for (;;) {
        bool finished = false;
        {
            py::gil_scoped_release unlocked;
            std::unique_lock lock(mutex);
            finished = ended.wait_for(lock, kPollInterval, [&] { return done; });
        }
        if (!interrupted) {
            try {
                for (const std::string& line : progressLines.take()) {
                    if (progressLine) {
                        progressLine(line);
                    }
                }
                if (PyErr_CheckSignals() != 0) {
                    throw py::error_already_set();
                }
            } catch (py::error_already_set& e) {
                interrupted.emplace(std::move(e));
                stop = true;
            }
        }
        if (finished) {
            break;
        }
    }
    {
        py::gil_scoped_release unlocked;
        runner.join();
    }
    if (interrupted) {
        if (interrupted->matches(PyExc_KeyboardInterrupt) && !error.empty()) {
            // The stop's own line: which cases finished and which are still to run.
            PyErr_SetString(PyExc_KeyboardInterrupt, error.c_str());
            throw py::error_already_set();
        }
        throw std::move(*interrupted);
    }
    if (outcome == RunOutcome::Failed) {
        throw CommandError(error);
    }
    return py::make_tuple(outcome == RunOutcome::Done ? "done" : "stopped", report.str(), error);
}

}  // namespace

void RegisterRun(py::module_& m) {
    m.def("run", &Run, py::arg("project"), py::arg("graph_args"), py::arg("out"),
          py::arg("jobs") = 0, py::arg("lanes") = 0, py::arg("cases") = py::none(),
          py::arg("save_graphs") = false, py::arg("progress_line") = py::none(),
          "Runs the project's cases into the folder `out`, as zelmora-cli run does.");
}
