/*
 * Computes the exact transmission of the discrete lattice by starting from a pure outgoing wave on
 * the right and stepping the three-point equation leftwards through the structure. The amplitude
 * needed on the left then gives the result.
 */
#include "support/lattice_transmission.h"

#include <cmath>
#include <complex>

#include "model/units.h"

double latticeHbar() {
    return 1 / (2 * constants::pi() * constants::kInversePlanck);
}

double latticeTransmission(const Project& project, const RunState& run, double energy) {
    using Complex = std::complex<double>;
    const double hbar = latticeHbar();
    const int iS = run.transportFirst;
    const int iE = run.transportLast;
    const double me = constants::kElectronMass;
    const double s = me * project.dz * project.dz / (hbar * hbar);
    const double mB = project.boundaryMass;
    auto massAt = [&](int i) { return i < iS || i > iE ? mB : run.transportMass[i - iS + 1]; };
    auto link = [&](int i) { return me / (massAt(i) + massAt(i + 1)); };
    const double a0 = me / (2 * mB);
    auto leadWave = [&](double leadPotential) {
        // Solves the lead's lattice dispersion for the phase per grid point. The energy must lie
        // inside the lead's band, above its potential, or acos has no real result.
        return std::acos(1 - s * (energy - leadPotential) / (2 * a0));
    };
    const double kRight = leadWave(run.potential[iE + 1]);
    const double kLeft = leadWave(run.potential[iS - 1]);
    Complex next = std::polar(1.0, kRight * (iE + 2));
    Complex here = std::polar(1.0, kRight * (iE + 1));
    for (int i = iE + 1; i >= iS - 1; --i) {
        const double diagonal = -s * run.potential[i] - link(i - 1) - link(i) + s * energy;
        const Complex previous = -(diagonal * here + link(i) * next) / link(i - 1);
        next = here;
        here = previous;
    }
    // here = ψ(iS − 2), next = ψ(iS − 1); split into incoming A e^{ikj} and reflected B e^{−ikj}.
    const int j = iS - 2;
    const Complex p = std::polar(1.0, kLeft * j);
    const Complex q = std::polar(1.0, kLeft);
    // Taking here / q from next cancels the reflected part and leaves A · p · (q − 1/q).
    const Complex incoming = (next - here / q) / (p * (q - 1.0 / q));
    // The ratio of sines corrects for different wave speeds in the two leads and is 1 when their
    // potentials are equal.
    return std::sin(kRight) / std::sin(kLeft) / std::norm(incoming);
}
