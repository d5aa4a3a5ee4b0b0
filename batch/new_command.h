#pragma once

#include <ostream>

#include "batch/cli_args.h"

// `zelmora-cli new`: a project from the start-up values through the structure, wavepacket,
// Applied Voltage and Resolution commands, every page confirmed as shown unless an option sets
// its values.
int NewCommand(const CliNew& options, std::ostream& out, std::ostream& err);
