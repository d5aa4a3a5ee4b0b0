#pragma once

// The per-step observables, as pure functions of the project and the run state:
// density per point and component, charge in a region, current at a location, the energy
// spectrum F(E) of the incident, reflected or transmitted wave, centre of charge; plus the small
// index rules that decide which grid points a graph covers and which sample a step writes.
//
// They allocate nothing and write only into storage the caller passes (the arrays of a graph
// document). They never read outside the grid: points outside 1..N count as holding no density,
// and a wavefunction that does not hold 3N + 1 amplitudes is treated as absent.
//
// Graph parameters are passed as the graph document holds them (CZelDoc): positions in
// Å (m_dFrom, m_dTo), energies in eV, the start time m_nCount in fs, the display time m_dSpan in
// fs. Results are in the units of the run state: probability, m²/s, Å.

#include <complex>
#include <optional>
#include <span>

#include "engine/run_state.h"
#include "model/project.h"

// --- Which points, which samples.

// Grid points first..last of a graph (empty when first > last). The ends may lie outside 1..N
// (the functions below never read such points); ends beyond ±kRangeLimit are clamped to it.
inline constexpr int kRangeLimit = 500'000'000;
struct PointRange {
    int first = 1;
    int last = 0;
    bool empty() const { return first > last; }
    int count() const { return empty() ? 0 : last - first + 1; }
};

// Grid range of a density, charge or centre-of-charge graph (kinds 0, 1, 4):
// first = trunc(from × 1e-10 / dz + 1.5), last = trunc(to × 1e-10 / dz + 0.5).
PointRange GraphGridRange(const Project& project, double fromAng, double toAng);

// Grid points of a density graph's arrays (at creation, and the end-of-case refill):
// first = trunc(from × 1e-10 / dz + 0.5) + 1, last = trunc(to × 1e-10 / dz + 0.5). It agrees
// with GraphGridRange except where the two roundings part; DensityProfile writes only as many
// entries as the caller's arrays hold.
PointRange DensityArrayRange(const Project& project, double fromAng, double toAng);

// The sample a time graph (kinds 1, 2, 4) receives after step n (RunState.step, the raw counter):
// t = trunc((n + 1) − startFs × 1e-15 / dt), written only when t ≥ 0 and
// t × dt × 999999999999999.9 ≤ spanFs. Empty when the step writes no sample.
std::optional<int> TimeSampleIndex(const Project& project, int n, int startFs, double spanFs);

// The electron the density graphs show: 2 only in the two-electron problem with
// Project.viewElectron 2, else 1.
int ShownElectron(const Project& project);

// Whether a density graph (kind 0) is fed after step n: at even n when electron 1 is shown, at
// odd n when electron 2 is shown (the step that has just moved the shown electron).
bool DensityDueAt(const Project& project, int n);

// --- Density W(z) (kind 0).

// The density graph's component (CZelDoc::m_nComponent): 0 "| 2 >" = channel 1
// (a boson absorbed), 1 "| 0 >" = channel 0 (the packet's own state), 2 "| 1 >" = channel 2
// (a boson emitted), 3 "Total" = all three channels. Any other value is taken as Total.
enum DensityComponent : int {
    kComponentAbsorbed = 0,
    kComponentOwn = 1,
    kComponentEmitted = 2,
    kComponentTotal = 3,
};

// p(i) of the component at point i of electron 1 or 2 (|ψ(i, c)|², or Σ over c for Total);
// 0 outside 1..N or when that electron has no wavefunction.
double PointDensity(const RunState& run, int electron, int component, int i);

// For i = first..last: density[i − first] = PointDensity(electron, component, i) and, when
// `potential` is not empty, potential[i − first] = RunState.effPotential[i] (J; 0 outside the
// grid). Writes at most density.size() (and potential.size()) entries; returns the number of
// density entries written.
int DensityProfile(const RunState& run, int electron, int component, int first, int last,
                   std::span<double> density, std::span<double> potential);

// --- Charge Q(t) (kind 1).

// Σ p(i) (all three channels) of electron 1 over the points of first..last inside the grid, or
// the value RunState.stepCharges holds for first..last.
double ChargeInRange(const RunState& run, int first, int last);

// --- Current J(t) (kind 2).

// The grid index of a current graph's location: trunc(location × 1e-10 / dz + 0.5).
int CurrentPoint(const Project& project, double locationAng);

// The link current between points i − 1 and i of electron 1, in m²/s (no 1/dz):
// (ħ / m) × Σ over the three channels of Im(conj(ψ(i − 1, c)) ψ(i, c)), m the transport mass of
// point i inside the transport region and Project.boundaryMass elsewhere. Empty when i is
// outside 2..N, electron 1 has no wavefunction, or the mass is not positive.
std::optional<double> LinkCurrent(const Project& project, const RunState& run, int i);

// --- Energy spectrum F(E) (kind 3).

enum SpectrumKind : int {
    kSpectrumIncident = 0,  // initial incident, computed at n = 0 only
    kSpectrumReflected = 1,
    kSpectrumTransmitted = 2,
};

// Points summed and direction of the projection (the table of spectrum regions): σ = −1 projects on
// right-moving waves e^{+ikz}, σ = +1 on left-moving ones. Project.e1Dir 1 is "Left", any other
// value "Right"; Project.wholeGridSpectra 1 sums over the whole grid, any other value over one
// lead.
struct SpectrumRegion {
    int first = 1;  // iA
    int last = 0;   // iB
    int sigma = -1;
};

// Empty for a spectrum kind other than 0, 1, 2.
std::optional<SpectrumRegion> SpectrumRegionFor(const Project& project, const RunState& run,
                                                int spectrum);

// Whether a spectrum graph is computed after step n: n mod P = 0 with P = trunc(temporal
// multiple) (a multiple below 1 counts as 1), and for the initial incident spectrum only at n = 0.
bool SpectrumDueAt(int n, double temporalMultiple, int spectrum);

// A spectrum graph's parameters as the document holds them.
struct SpectrumRequest {
    double fromEv = 0;                    // m_dFrom
    double toEv = 0.1;                    // m_dTo
    int intervals = 500;                  // m_nCount: K, the spectrum has K + 1 values
    int spatialMultiple = 5;              // m_nSpatialMultiple: S, every S-th point is summed
    int spectrum = kSpectrumTransmitted;  // m_nSpectrum
};

// E_j = from + j (to − from) / K in eV.
double SpectrumEnergy(const SpectrumRequest& request, int j);
// k_j = π sqrt(E_j mB 8e) / h; 0 for an energy below 0 eV (or not a number).
double SpectrumWaveNumber(const Project& project, const SpectrumRequest& request, int j);
// The trapezoid weight w_j (j = 0..K, K ≥ 1).
double SpectrumWeight(const Project& project, const SpectrumRequest& request, int j);
// A_j of wave number k: Σ over i = first, first + S, … ≤ last (points inside the grid) of the
// channel sum of electron 1 (psi, 3N + 1 amplitudes) times (cos(k i dz) + σ i sin(k i dz)).
std::complex<double> SpectrumAmplitude(const std::complex<double>* psi, int first, int last,
                                       int spatialMultiple, int sigma, double k, double dz);

// F_j for j = 0..K into values[0..K]: E_j = from + j (to − from) / K,
// k_j = π sqrt(E_j mB 8e) / h, A_j = Σ_{i = iA, iA + S, … ≤ iB} (ψ(i,0) + ψ(i,1) + ψ(i,2))
// (cos(k_j i dz) + σ i sin(k_j i dz)) of electron 1, F_j = |A_j|² S² w_j with the trapezoid
// weights w_j (SpectrumWeight). An energy below 0 has no travelling wave in the leads: its k is
// taken as 0 and its F as 0 (the formula would take the root of a negative number).
// Writes nothing and returns false when K < 1, S < 1, values holds fewer than K + 1 entries,
// the spectrum kind is unknown or electron 1 has no wavefunction.
bool EnergySpectrum(const Project& project, const RunState& run, const SpectrumRequest& request,
                    std::span<double> values);

// --- Centre of charge C(t) (kind 4).

// Σ z(i) p(i) / Σ p(i) of electron 1 over the graph range first..last of [from, to] (Å), with
// z(i) = (i − first + 1) × w + from − 1 and w = (to − from + 1) / (last − first + 1).
// When the region holds no density at all (Σ p(i) = 0) the value is the middle of the region,
// (z(first) + z(last)) / 2, the value a uniform density would give, so that the curve stays on
// the graph instead of breaking off. Empty when the range is empty.
std::optional<double> CentreOfCharge(const Project& project, const RunState& run, double fromAng,
                                     double toAng);
