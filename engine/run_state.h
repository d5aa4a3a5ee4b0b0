#pragma once

// Everything the engine derives from the project (grid, profiles, the values of the current case,
// the wavefunctions, progress counters) and the flags through which the user-interface thread and
// the calculation thread coordinate. Arrays are 1-based: entry 0 is unused.

#include <array>
#include <atomic>
#include <complex>
#include <thread>
#include <vector>

#include "engine/solver_storage.h"
#include "engine/worker_gate.h"
#include "model/project_file.h"

// The charge of psi1 over the points first..last, as ChargeInRange gives it.
struct RangeCharge {
    int first = 1;
    int last = 0;
    double charge = 0;
};

// Where a calculation stands as Run and Quit move it: idle (none exists), running, or paused
// (the worker held). A calculation whose last case has ended stays running or paused until Quit;
// Run then only toggles between the two.
enum class RunPhase { idle, running, paused };

struct RunState {
    // --- Control and progress. Flags and counters that another thread reads are atomic.
    std::atomic<int> stopped{1};     // 0 while a calculation exists; 1 asks a case to end
    std::atomic<int> busy{0};        // 1 while the worker feeds and redraws the graphs
    std::atomic<int> runPresses{0};  // Run presses since the start: 1 start, even pause, odd resume
    std::atomic<RunPhase> phase{RunPhase::idle};  // what the presses have made of the calculation
    std::atomic<int> allCores{0};       // 1: the desktop's next Run also runs cases on every core
    std::thread thread;                 // the calculation worker, kept until Quit joins it
    WorkerGate gate;                    // holds the worker between steps (pause, graph changes)
    std::atomic<int> quitRequested{0};  // Quit or exit asked the worker to end
    std::atomic<int> openGraphs{0};     // number of open graph windows
    std::atomic<int> drawEnabled{0};    // views draw only while 1
    std::atomic<int> graphRequest{0};   // RequestCode of the next document: kind 0..4, 10 or 100
    std::atomic<int> moreCases{1};      // 1 while further cases follow the one just finished
    std::atomic<int> step{0};           // time-step counter n of the current case
    std::atomic<int> msPerStep{0};      // mean duration of the last 11 steps, whole ms
    std::atomic<int> caseIndex{0};      // 1-based number of the case being calculated
    std::atomic<long long> caseMs{0};   // duration of the last finished case, ms
    // With cases run on further workers beside this one: the wall time the whole sweep still
    // needs, ms, as its finished cases so far suggest; -1 when the one worker runs every case.
    std::atomic<long long> sweepMsLeft{-1};
    // Place values and current digits of the six sweeps, in the order energy, bias,
    // phonon/photon energy, pulse centre, potential combination, strength combination.
    std::array<int, 6> caseWeights{};
    std::array<int, 6> caseDigits{};

    // --- Values of the current case.
    double energy = 0;       // electron-1 packet energy, J
    double volt = 0;         // bias, V
    double ep = 0;           // phonon or photon energy ħω, J
    double pulseCenter = 0;  // photon pulse centre, fs
    int potentialIndex = 0;  // combination of inner-region potentials, 0-based
    int strengthIndex = 0;   // combination of inner-region strengths, 0-based

    // --- Grid and profile.
    int gridPoints = 0;                     // N: points 1..N
    int transportFirst = 0;                 // iS: first point of the transport region
    int transportLast = 0;                  // iE: last point of the transport region
    int transportCount = 0;                 // T = iE − iS + 1
    std::vector<double> potential;          // [N+1], J
    std::vector<double> effPotential;       // [N+1], J: shown, and propagated with two electrons
    std::vector<double> transportMass;      // [T+1], kg
    std::vector<double> transportStrength;  // [T+1]
    std::vector<int> potentialCounts;       // [R−1], entries 1..R−2
    int potentialCombinations = 1;
    std::vector<int> strengthCounts;  // [R−1], entries 1..R−2
    int strengthCombinations = 1;

    // --- Wavefunctions: three channels per point, point i channel c at 3(i − 1) + c + 1.
    std::vector<std::complex<double>> psi1;  // [3N+1]
    std::vector<std::complex<double>> psi2;  // [3N+1], two-electron problem only
    int viewedPsi = 1;                       // 1 or 2: which one the density graphs show
    // Charges of the current psi1 computed ahead of the graph feed of a step, which ChargeInRange
    // answers from: a lockstep group sums them for all its cases at once and clears them after
    // each case's feed. Empty otherwise.
    std::vector<RangeCharge> stepCharges;

    // --- Private storage of the propagation and the interactions.
    SolverStorage solver;
};

// Hands the first-case values read from a project file to the run state.
inline void applyCaseStart(RunState& run, const ProjectCaseStart& start) {
    if (start.volt) {
        run.volt = *start.volt;
    }
    if (start.energy) {
        run.energy = *start.energy;
    }
    if (start.ep) {
        run.ep = *start.ep;
    }
    if (start.pulseCenter) {
        run.pulseCenter = *start.pulseCenter;
    }
}
