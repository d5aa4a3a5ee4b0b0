#pragma once

// The command line of `zelmora-cli transmission`.

#include <optional>
#include <string>
#include <vector>

struct CliTransmission {
    std::string project;
    std::optional<double> fromEv, toEv;  // --energy FROM:TO:POINTS, eV
    std::optional<int> points;
    std::string out;  // empty: PROJECT-transmission.csv next to the project
    bool levels = false;
    bool packet = false;
};

// Parses the arguments after "transmission" (args[0] is the verb). On a malformed command line
// returns false with one line in `error`.
bool ParseTransmission(const std::vector<std::string>& args, CliTransmission& t,
                       std::string& error);
