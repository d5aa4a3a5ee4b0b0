#pragma once

#include <ostream>

#include <string>
#include <vector>

#include "batch/iv_args.h"
#include "formats/iv_csv.h"

// `zelmora-cli iv`: the current density J(V) of the project's lattice, one curve per
// region-potential combination, written to the curve file with its peaks and valleys beside it
// and shown as a table on `out`. Interactions and a second electron are left out (a note on
// `err` says so). Returns 0, or 1 with one line on `err`.
int CurrentVoltageCommand(const CliCurrentVoltage& options, std::ostream& out, std::ostream& err);

// The table of peaks and valleys the command prints.
std::string PeakValleyTable(const std::vector<PeakValley>& rows);
