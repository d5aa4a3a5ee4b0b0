#pragma once

// The whole of zelmora-plot after the application object exists: parses the arguments, draws
// every file it can, prints each path written on `out` and one line per file it cannot draw on
// `err`. Returns 0, or 1 when any file was not drawn or the command line is malformed.

#include <ostream>
#include <string>
#include <vector>

int PlotMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
