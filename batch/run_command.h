#pragma once

#include <ostream>

#include "batch/case_runner.h"
#include "batch/cli_args.h"
#include "batch/progress.h"
#include "engine/run/open_project.h"

// `zelmora-cli run`: opens the project, makes the graphs, runs the selected cases on the workers
// and writes the series and their summaries. Says where the files went on `out`, shows progress
// and the one line of a failure on `err`. Returns the exit status: 0, 1 on a failure, and
// 128 + the signal (130 for Ctrl-C, 143 for SIGTERM) when a stop signal ended the run early; the
// files of the finished cases stay, with their rows in a summary part, and `err` says which
// cases are still to run.
int RunCommand(const CliRun& options, std::ostream& out, std::ostream& err);

// The same with the stop asked for by `stop` (after every step of every worker) instead of by a
// signal: the exit status of a stop is then 130 unless a signal came.
int RunCommand(const CliRun& options, std::ostream& out, std::ostream& err, const StopCheck& stop);

// How a run ended: every selected case finished, a failure, or a stop that kept the finished cases.
enum class RunOutcome { Done, Failed, Stopped };

// The run of `options` on a project already read (`source`; options.project names its file, or
// is empty), with progress in `progress` mode on `err`: what RunCommand does after reading the
// file, with the one line of a failure or a stop in `error` instead of on `err`.
RunOutcome RunReadProject(const CliRun& options, const ProjectSource& source, std::ostream& out,
                          std::ostream& err, const StopCheck& stop, ProgressMode progress,
                          std::string& error);

// The folder a run writes to without --out: PROJECT-results next to the project file.
std::string DefaultResultsFolder(const std::string& projectPath);
