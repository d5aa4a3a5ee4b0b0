#pragma once

#include "setup/setup_context.h"

// "Traveling..." (electron 1): centre, width, energy sweep and direction (dialog 141). On a
// fault shows "Please set the Wavepacket settings again" and restores the values shown.
void SetTravelingPacket(SetupContext& context);

// "Localized..." (electron 1): the null points z1 and z2 of a sine packet (dialog 154).
void SetLocalizedPacket(SetupContext& context);

// "Electron 2...": the null points of the second, localized electron (dialog 154).
void SetElectron2Packet(SetupContext& context);
