#pragma once

#include "setup/setup_context.h"

// "Phonon...": the phonon energy sweep, the temperature and the global strength (dialog 147),
// then, by the radio choice, the strength editor with or without the global value (the rows
// editor for piecewise-linear structures), or no editor for "Don't change the values.".
// On a fault shows "Please set interaction again" and restores the sweeps. Ends with the refresh.
void SetPhononInteraction(SetupContext& context);

// "Photon...": the photon energy sweep, the pulse and the interaction system (dialog 148), then
// the strength editor with the global value (the rows editor for piecewise-linear structures).
void SetPhotonInteraction(SetupContext& context);

// "Electron...": one- or two-electron problem and the electron-electron parameters (dialog 158).
// No check and no refresh.
void SetElectronInteraction(SetupContext& context);
