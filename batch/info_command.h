#pragma once

#include <ostream>

#include "batch/cli_args.h"

// `zelmora-cli info`: the Project Information report of the project as just opened.
int InfoCommand(const CliInfo& options, std::ostream& out, std::ostream& err);
