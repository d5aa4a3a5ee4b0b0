#pragma once

// The dialogs of the structure commands: the number of barriers or wells, the number of regions,
// the region pages, the piecewise-linear potential and its row pages, and the parameters of an
// imported point list. Each returns the values entered, or nothing on Cancel.

#include <optional>

#include "setup/setup_dialogs.h"

class QWidget;

std::optional<BarrierCountValues> ShowBarrierCountDialog(QWidget* parent,
                                                         const BarrierCountValues& shown);
std::optional<RegionCountValues> ShowRegionCountDialog(QWidget* parent,
                                                       const RegionCountValues& shown);
std::optional<RegionPageValues> ShowRegionPageDialog(QWidget* parent,
                                                     const RegionPageValues& shown);
std::optional<LinearPotentialValues> ShowLinearPotentialDialog(QWidget* parent,
                                                               const LinearPotentialValues& shown);
std::optional<LinearPageValues> ShowLinearPageDialog(QWidget* parent,
                                                     const LinearPageValues& shown);
std::optional<ImportParameterValues> ShowImportParametersDialog(QWidget* parent,
                                                                const ImportParameterValues& shown);
