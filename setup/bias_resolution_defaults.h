#pragma once

#include "setup/setup_context.h"

// "&Applied Voltage...": the bias sweep (dialog 142). A flat sweep gets step 1 V; a zero or
// backward step shows "Please set the Applied Voltage again" and restores the sweep.
void SetAppliedVoltage(SetupContext& context);

// "&Resolution...": the spatial and temporal steps (dialog 137). A step that is not positive
// shows "The Resolutions must be positive" and restores both. Closes every graph, then refreshes.
// A spatial step on which the structure's grid cannot be built is refused with the engine's
// reason and restores both, closing nothing and refreshing nothing.
void SetResolution(SetupContext& context);

// "&Default Settings...": the Defaults for new structures and the spectra option (dialog 164).
// No check and no refresh.
void SetDefaultSettings(SetupContext& context);

// "&Clear Structure": removes the region, strength and row tables. No message, no refresh.
void ClearStructure(SetupContext& context);
