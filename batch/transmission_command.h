#pragma once

#include <ostream>

#include "batch/transmission_args.h"

// `zelmora-cli transmission`: the stationary T(E) and R(E) of the project's lattice, one curve
// per bias and region-potential combination; with --levels the quasi-bound levels, with
// --packet the packet-averaged transmission of every case. Interactions and a second electron
// are left out (a note on `err` says so). Returns 0, or 1 with one line on `err`.
int TransmissionCommand(const CliTransmission& options, std::ostream& out, std::ostream& err);
