#pragma once

#include <ostream>
#include <string>
#include <vector>

// The whole program behind `zelmora-cli ARGS...`: output on `out`, progress and failures on
// `err`. Returns the exit status: 0, or 1 after one line that says what failed; without
// arguments the usage goes to `err` and the status is 2.
int CliMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
