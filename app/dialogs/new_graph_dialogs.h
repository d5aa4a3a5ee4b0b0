#pragma once

// The dialogs of the new-graph commands: density, charge (and centre of charge), current and
// energy spectrum. Each returns the values entered, or nothing on Cancel.

#include <optional>

#include "graphs/graph_dialogs.h"

class QWidget;

std::optional<DensityGraphValues> ShowDensityGraphDialog(QWidget* parent,
                                                         const DensityGraphValues& shown);
std::optional<RegionGraphValues> ShowRegionGraphDialog(QWidget* parent,
                                                       const RegionGraphValues& shown);
std::optional<CurrentGraphValues> ShowCurrentGraphDialog(QWidget* parent,
                                                         const CurrentGraphValues& shown);
std::optional<SpectrumGraphValues> ShowSpectrumGraphDialog(QWidget* parent,
                                                           const SpectrumGraphValues& shown);
