#pragma once

// The dialogs of the wavepacket commands: the travelling packet of electron 1 and the localized
// sine packet (either electron). Each returns the values entered, or nothing on Cancel.

#include <optional>

#include "setup/setup_dialogs.h"

class QWidget;

std::optional<TravelingPacketValues> ShowTravelingPacketDialog(QWidget* parent,
                                                               const TravelingPacketValues& shown);
std::optional<LocalizedPacketValues> ShowLocalizedPacketDialog(QWidget* parent,
                                                               const LocalizedPacketValues& shown);
