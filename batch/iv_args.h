#pragma once

// The command line of `zelmora-cli iv`.

#include <optional>
#include <string>
#include <vector>

struct CliCurrentVoltage {
    std::string project;
    std::optional<double> fromV, toV;  // --bias FROM:TO:POINTS, V
    std::optional<int> points;
    std::optional<double> temperatureK;  // --temperature K
    std::optional<double> fermiEv;       // --fermi EV
    std::optional<double> dopingPerCm3;  // --doping CM-3
    std::string out;                     // empty: PROJECT-iv.csv next to the project
};

// Parses the arguments after "iv" (args[0] is the verb). On a malformed command line returns
// false with one line in `error`.
bool ParseCurrentVoltage(const std::vector<std::string>& args, CliCurrentVoltage& c,
                         std::string& error);
