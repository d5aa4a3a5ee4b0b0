#pragma once

// "Electron &1" / "Electron &2": which electron's wavefunction the graphs show from their next
// update on.

#include "model/project.h"

void ViewElectron1(Project& project);
// Only in the two-electron problem; otherwise nothing changes.
void ViewElectron2(Project& project);
// The check mark of "Electron &1" (electron 1) or "Electron &2" (electron 2).
inline bool ViewElectronChecked(const Project& project, int electron) {
    return project.viewElectron == electron;
}
