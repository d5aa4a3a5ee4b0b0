#pragma once

// `zelmora-plot movie`: runs one case of a project as Open Project and Run would, drawing its
// graphs into a movie file as it goes. Prints the movie's path and what it holds on `out`, a
// progress bar on `err` when that is a terminal, and one line on `err` for a failure. Returns 0,
// 1 on a failure, 128 + the signal when Ctrl-C (or SIGTERM) ended the case early: the movie then
// holds the frames drawn so far.

#include <ostream>
#include <string>
#include <vector>

// `args` are the arguments after the word "movie".
int MovieMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
