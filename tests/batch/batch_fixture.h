#pragma once

// A small project for the command-line tests, a resonant double barrier on a short grid (3072
// points at 4 Å, no scattering strength, so a case takes a few hundred cheap steps), and a way to
// call the program and read what it wrote.

#include <map>
#include <string>
#include <vector>

#include "model/project.h"

//   regions (Å):  6000 | 6100 | 6120 | 6168 | 6188 | 6288 | 12288
//   potential:    0      0      0.3    0      0.3    0      0      eV
//   mass 0.067 me everywhere; packet centre 3000 Å, width 600 Å, moving right.
Project doubleBarrierProject(double energyStartEv, double energyStopEv);

// Writes `project` as a project file under `path`.
void saveProject(const Project& project, const std::string& path);

struct CliOutcome {
    int status = 0;
    std::string out;
    std::string err;
};
CliOutcome runCli(const std::vector<std::string>& args);

// Every regular file of a folder by name, with its bytes.
std::map<std::string, std::string> folderFiles(const std::string& folder);
