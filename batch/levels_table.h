#pragma once

// The levels of `zelmora-cli transmission --levels` as a short aligned table for the terminal.

#include <string>
#include <vector>

#include "formats/levels_csv.h"

std::string LevelsTable(const std::vector<LevelRow>& rows);
