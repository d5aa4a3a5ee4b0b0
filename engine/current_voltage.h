#pragma once

// The current–voltage characteristic of the project's lattice (Tsu–Esaki): for a bias V,
//   J(V) = e mB kT / (2π² ħ³) ∫ T(E, V) ln[(1 + e^((EF − E)/kT)) / (1 + e^((EF − eV − E)/kT))] dE
// (kT = kB T), with E the stationary energy of the incident wave above the emitter lead's band edge
// (the lattice's own dispersion), T(E, V) the stationary transmission of the case's potential at
// bias V (the bias drop and region potentials of a run), mB the lead mass, EF the Fermi level
// above the emitter's band edge. The emitter is the lead the packet comes from; both leads hold
// the same doping, and the collector's Fermi level lies eV below the emitter's when the bias
// lowers the collector (for waves from the right lead the run's bias raises the collector, so a
// positive bias drives a negative J). J is positive when electrons flow from the emitter to the
// collector. Only channel 0: no interaction and no second electron.

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/engine_status.h"
#include "engine/transmission.h"
#include "formats/iv_csv.h"
#include "model/project.h"

struct CurrentVoltageOptions {
    double biasFromV = 0;  // the biases: `biasPoints` from `biasFromV` to `biasToV` inclusive
    double biasToV = 0.5;
    int biasPoints = 101;
    double temperatureK = 300;      // of both leads; 0 is the limit of a sharp Fermi edge
    std::optional<double> fermiEv;  // EF above the emitter's band edge, eV; else from the doping
    double dopingPerCm3 = 1e18;     // donor density of both leads, cm⁻³ (when no fermiEv)
};

// The defaults of a project: its bias sweep when that has more than one value, else 0 to 0.5 V
// in 101 points; its temperature; a doping of 1e18 cm⁻³.
CurrentVoltageOptions DefaultCurrentVoltageOptions(const Project& project);

// Bias k of the options: the last is `biasToV` exactly, one point is `biasFromV`.
double CurrentVoltageBiasAt(const CurrentVoltageOptions& options, int k);

struct CurrentVoltageSet {
    double fermiEv = 0;       // the Fermi level used, eV above the emitter's band edge
    double temperatureK = 0;  // the temperature used
    double bandTopEv = 0;     // the top of the lattice's band above the emitter's band edge
    // Some bias had its integral ended at the top of the lattice's band before the supply had
    // fallen to 1e-12 of its maximum.
    bool cutAtBandTop = false;
    std::vector<CurrentVoltageCurve> curves;  // one per region-potential combination
    std::vector<PeakValley> peaks;            // of every curve, curve after curve
};

// J(V) of every region-potential combination at every bias of `options`, with the peaks and
// valleys of each curve (FindPeaksAndValleys, refined on the curve's lattices). Refuses a structure
// the engine cannot build, options out of range (no bias point, a negative temperature or doping)
// and a J that comes out as no number. The project is left alone.
EngineStatus ComputeCurrentVoltage(const Project& project, const CurrentVoltageOptions& options,
                                   CurrentVoltageSet& set);

// The Fermi level of the options for a lead of mass `leadMass` (kg), J.
double FermiLevelOfOptions(const CurrentVoltageOptions& options, double leadMass);

// --- The integral itself, for a given transmission -------------------------------------------

// The supply window of one bias: energies in J above the emitter's band edge.
struct SupplyWindow {
    double fermi = 0;     // EF
    double drop = 0;      // eV, the emitter's Fermi level above the collector's
    double thermal = 0;   // kB T (0: a sharp edge)
    double bandTop = 0;   // the highest energy waves travel at in the emitter
    double leadMass = 0;  // mB, kg
};

// T at each energy (J above the emitter's band edge) of a span; the spans have one length.
using TransmissionOfEnergies =
    std::function<void(std::span<const double> energy, std::span<double> transmission)>;

struct CurrentDensityResult {
    double currentDensity = 0;  // A/m²
    bool cutAtBandTop = false;  // the range ended at the band top
};

// The Tsu–Esaki integral of `transmission` over the window, from the band edge to where the
// supply falls below 1e-12 of its maximum (or the band top), broken at `nodes` (energies in J
// where T changes fast: levels and their half widths) and at the Fermi edges, refined until the
// result changes by less than 1e-8 relative.
CurrentDensityResult TsuEsakiCurrentDensity(const SupplyWindow& window,
                                            const TransmissionOfEnergies& transmission,
                                            std::span<const double> nodes);

// The window of one lattice: its band top and lead mass, with the Fermi level, the drop and kB T
// given (J).
SupplyWindow SupplyWindowOf(const StationaryLattice& lattice, double fermi, double drop,
                            double thermal);

// J (A/m²) on one lattice: the nodes from its levels and from the collector's band edges, T from
// the stationary transmission.
CurrentDensityResult LatticeCurrentDensity(const StationaryLattice& lattice,
                                           const SupplyWindow& window);

// --- Peaks and valleys -------------------------------------------------------------------------

// J at one bias (A/cm²), for the refinement of peaks and valleys.
using CurrentAtBias = std::function<double(double volt)>;

// Every local maximum of J followed by a minimum before J rises again, each located by bisection
// to 1e-6 V with `current` (the sampled values when it is empty). The biases below 0 are walked
// outwards on −J, so that the mirror of a peak at a positive bias is a peak too (its values keep
// their sign). Ratios are peak over valley.
std::vector<PeakValley> FindPeaksAndValleys(const CurrentVoltageCurve& curve,
                                            const CurrentAtBias& current);
