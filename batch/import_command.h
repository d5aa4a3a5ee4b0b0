#pragma once

#include <ostream>

#include "batch/cli_args.h"

// `zelmora-cli import`: Import File with the chosen table, a point list's parameters from the
// options (the rest as the dialog prefills them), then the project written.
int ImportCommand(const CliImport& options, std::ostream& out, std::ostream& err);
