#pragma once

// Runs `zelmora-plot movie` in the test process and reads what it says it wrote.

#include <regex>
#include <string>

#include "app/plot/plot_support.h"

inline std::string examplePath(const std::string& name) {
    return std::string(ZELMORA_EXAMPLES_DIR) + "/" + name;
}

// The counts of the line "FILE: F frames, one every N steps, of the S steps of case K".
struct MovieLine {
    bool read = false;
    int frames = 0;
    int every = 0;
    int steps = 0;
};

inline MovieLine movieLineOf(const std::string& out) {
    static const std::regex line(
        ": ([0-9]+) frames, one every ([0-9]+) steps, of the ([0-9]+) "
        "steps of case [0-9]+\n$");
    std::smatch match;
    MovieLine parsed;
    if (std::regex_search(out, match, line)) {
        parsed.read = true;
        parsed.frames = std::stoi(match[1]);
        parsed.every = std::stoi(match[2]);
        parsed.steps = std::stoi(match[3]);
    }
    return parsed;
}
