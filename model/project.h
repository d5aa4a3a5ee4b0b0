#pragma once

// The settings record of one experiment: resolutions, bias sweep, the structure tables, the
// electron wavepackets, the scattering source and the defaults for new structures.
// Units: SI unless a field says otherwise; the structure tables, the pulse times, the cube length,
// the temperature and the defaults are kept in the units the user types (Å, eV, me, fs, K).

#include <string>
#include <vector>

// One row of the region table (rows 1..regionCount; row 0 is unused).
struct Region {
    double z = 0;       // right edge, Å, measured from the left end of region 1
    double vStart = 0;  // potential in the first structure case, eV
    double vStep = 0;   // potential increment between structure cases, eV
    double vStop = 0;   // potential in the last structure case, eV
    double mass = 0;    // effective mass, me
};

// One row of the interaction-strength table, parallel to the region table.
struct RegionStrength {
    double start = 0;  // strength in the first case (dimensionless)
    double step = 0;   // increment between cases
    double stop = 0;   // strength in the last case
};

// One segment of a piecewise-linear potential; row 0 only carries the boundary length in zEnd.
struct LinearRow {
    double zStart = 0;       // left end, Å (the previous row's zEnd)
    double zEnd = 0;         // right end, Å
    double vStart = 0;       // potential at zStart, eV
    double vEnd = 0;         // potential at zEnd, eV
    double mass = 0;         // effective mass, me
    double strength = 0;     // interaction strength
    double pieceLength = 0;  // length of the flat pieces the segment is cut into, Å
};

// Values the structure builders use for new structures.
struct Defaults {
    double barrierWidth = 150;      // Å
    double wellWidth = 100;         // Å
    double wellDepth = 0.025;       // eV: barrier height, well depth
    double wellStrength = 0.05;     // strength of wells and piecewise-linear segments
    double barrierStrength = 0.05;  // strength of barriers (not stored in the project file)
    double barrierMass = 0.092;     // me
    double wellMass = 0.067;        // me, also the boundary regions
    double boundary = 10000;        // width of each boundary (lead) region, Å
    double transport = 200;         // width of the transport region next to each boundary, Å
};

// Each enumerator keeps the number the field has always held for it; the project file writes
// words for them, never the numbers.

// One electron, or electron 1 with a localized electron 2 ("Problem:" One / Two).
enum class ElectronProblem { oneElectron = 0, twoElectron = 1 };

// The scattering source ("Interaction:" Phonon / Photon); before one is chosen, none.
enum class Interaction { phonon = 0, photon = 1, noneChosen = 10 };

// How the structure is given ("Linear Potential:" No / Yes); none without a structure.
enum class StructureForm { none = -1, regionTable = 0, piecewiseLinear = 1 };

struct Project {
    std::string title;  // at most 99 characters
    std::string note;   // at most 99 characters

    double dz = 4e-10;  // grid step, m
    double dt = 5e-15;  // time step, s

    double voltStart = 0;  // bias sweep, V
    double voltStep = 0;
    double voltStop = 0;

    int regionCount = 0;
    ElectronProblem problem = ElectronProblem::oneElectron;

    int e1Kind = 0;           // 0 travelling, 1 localized
    int e1Dir = 0;            // 0 to the right, 1 to the left
    double e1Center = 0;      // m: travelling centre z0, localized right null point z2
    double e1Width = 5.5e-8;  // m: travelling width s0, localized left null point z1
    double e1EStart = 0;      // energy sweep of electron 1, J
    double e1EStep = 0;
    double e1EStop = 0;

    int e2Kind = 1;
    int e2Dir = 1;
    double e2Center = 1.05e-6;  // m
    double e2Width = 1e-6;      // m
    double e2Energy = 0;        // J

    int eeMultiple = 10;  // period of the electron-electron potential, in grid steps
    double diel = 10;     // dielectric constant
    int localizedElectrons = 1;

    Defaults defaults;

    // Region table, 1-based; empty means absent, else regionCount + 1 entries.
    std::vector<Region> regions;

    Interaction interaction = Interaction::noneChosen;
    double epStart = 0;  // phonon/photon energy sweep, J
    double epStep = 0;
    double epStop = 0;
    double temperature = 300;     // K
    double cubeLength = 10000;    // Å
    double pulseWidth = 0;        // fs; 0 is continuous illumination
    double pulseCenterStart = 0;  // fs
    double pulseCenterStep = 0;
    double pulseCenterStop = 0;

    // Strength table, parallel to regions; empty means absent.
    std::vector<RegionStrength> strengths;

    StructureForm structureKind = StructureForm::none;
    int linearRows = 1;
    // Piecewise-linear rows 0..linearRows; empty means absent.
    std::vector<LinearRow> linear;

    double boundaryMass = 0;  // kg
    double leftVolt = 0;      // eV
    double rightVolt = 0;     // eV

    int wholeGridSpectra = 0;  // 1: energy spectra sum over the whole grid
    int viewElectron = 1;      // electron whose results are shown (1 or 2)

    // Plain getters for the graph documents, views and report.
    bool hasRegions() const { return !regions.empty(); }
    bool hasStrengths() const { return !strengths.empty(); }
    bool hasLinear() const { return !linear.empty(); }
    // A structure exists when both parallel tables are present.
    bool hasStructure() const { return hasRegions() && hasStrengths(); }
};

// Replaces the region and strength tables with `count` fresh rows each (1-based).
void resizeStructureTables(Project& project, int count);

// Releases the three structure tables and marks the project as having no structure.
void clearStructureTables(Project& project);
