#pragma once

// The Fermi level of a uniformly doped lead: a parabolic band of one effective mass, every donor
// ionised, electrons in Fermi–Dirac occupation. Energies in J, measured from the band edge.

// The Fermi–Dirac integral of order ½, normalised so that it tends to exp(η) for η → −∞:
// F(η) = 2/√π ∫₀^∞ √x / (1 + exp(x − η)) dx.
double FermiDiracHalf(double eta);

// The electron density (m⁻³) of a band of mass `mass` (kg) at `temperature` (K) with the Fermi
// level `fermi` (J) above its edge. At 0 K the band is filled up to `fermi`.
double ElectronDensity(double fermi, double mass, double temperature);

// The Fermi level (J above the band edge) at which the band holds `density` electrons per m³:
// the inverse of ElectronDensity, to 1e-12 relative in the density. `density` > 0.
double FermiLevelOfDensity(double density, double mass, double temperature);
