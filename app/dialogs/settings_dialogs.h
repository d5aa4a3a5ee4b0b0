#pragma once

// The dialogs of the Setting menu's small commands: the applied voltage, the resolutions and the
// defaults for new structures. Each returns the values entered, or nothing on Cancel.

#include <optional>

#include "setup/setup_dialogs.h"

class QWidget;

std::optional<AppliedVoltageValues> ShowAppliedVoltageDialog(QWidget* parent,
                                                             const AppliedVoltageValues& shown);
std::optional<ResolutionValues> ShowResolutionDialog(QWidget* parent,
                                                     const ResolutionValues& shown);
std::optional<DefaultSettingsValues> ShowDefaultSettingsDialog(QWidget* parent,
                                                               const DefaultSettingsValues& shown);
