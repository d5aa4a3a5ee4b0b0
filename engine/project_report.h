#pragma once

// The lines of the Project Information report: the settings, the case being calculated in each
// sweep with its position, the structure of the current case, the case number among all cases
// and an estimate of the time left. It only reads.

#include <string>
#include <vector>

#include "engine/run_state.h"
#include "model/project.h"

std::vector<std::string> ProjectReportLines(const Project& project, const RunState& run);

// The estimate of the time left, in hours, as the report shows it ("2.9").
std::string HoursLeftText(long long caseMs, double casesLeft);
