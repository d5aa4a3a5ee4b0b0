#pragma once

#include <ostream>

#include "batch/cli_args.h"

// `zelmora-cli run`: opens the project, makes the graphs, runs the selected cases on the workers
// and writes the series and their summaries. Says where the files went on `out`, shows progress
// and the one line of a failure on `err`. Returns the exit status.
int RunCommand(const CliRun& options, std::ostream& out, std::ostream& err);

// The folder a run writes to without --out: PROJECT-results next to the project file.
std::string DefaultResultsFolder(const std::string& projectPath);
