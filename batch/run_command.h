#pragma once

#include <ostream>

#include "batch/case_runner.h"
#include "batch/cli_args.h"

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

// The folder a run writes to without --out: PROJECT-results next to the project file.
std::string DefaultResultsFolder(const std::string& projectPath);
