#pragma once

// The project file keeps six significant digits of every real. A session that runs with more
// digits than its file carries cannot be reproduced from that file; rounding the settings to
// what reading the file gives back makes the saved project run exactly as the session did.

#include "model/project.h"

// Replaces every real that projectFileText writes by the value readProjectText reads back from
// it, in the units and with the factors of the file, and leaves everything else alone: fields the
// file does not carry (or carries only in a section it does not write), the title, the note, the
// integer fields, and non-finite values (which no file reads back). A continuous scattering
// source (pulse width 0) gets the pulse centres 1, as reading "Continuous" gives. Rounding twice
// changes nothing.
void RoundToFileValues(Project& project);
