#pragma once

// The dialogs of the interaction commands: phonon and photon scattering, the electron-electron
// interaction and the pages of the per-region strength editor. Each returns the values entered,
// or nothing on Cancel.

#include <optional>

#include "setup/setup_dialogs.h"

class QWidget;

// The range "Global Interation:" accepts.
inline constexpr double kGlobalStrengthMax = 1e30;

std::optional<PhononValues> ShowPhononDialog(QWidget* parent, const PhononValues& shown);
std::optional<PhotonValues> ShowPhotonDialog(QWidget* parent, const PhotonValues& shown);
std::optional<ElectronInteractionValues> ShowElectronInteractionDialog(
    QWidget* parent, const ElectronInteractionValues& shown);
std::optional<StrengthPageValues> ShowStrengthPageDialog(QWidget* parent,
                                                         const StrengthPageValues& shown);
