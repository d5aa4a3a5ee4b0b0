/*
 * Switches the electron shown, accepting electron 2 only in two-electron problems.
 */
#include "graphs/view_electron.h"

void ViewElectron1(Project& project) {
    project.viewElectron = 1;
}

void ViewElectron2(Project& project) {
    if (project.problem == ElectronProblem::twoElectron) {
        project.viewElectron = 2;
    }
}
