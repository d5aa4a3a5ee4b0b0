#pragma once

#include <ostream>

#include "model/project.h"

// The note of the stationary commands (transmission, iv) on `err` when the project has phonons
// or photons of some strength or a second electron: they are computed without them.
void NoteLeftOutOfStationary(const Project& project, std::ostream& err);
