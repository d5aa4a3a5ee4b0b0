#include "engine/transmission_batch.h"

#include <cstddef>

void TransmissionAtWaveNumbers(const StationaryLattice& lattice, std::span<const double> theta,
                               std::span<double> transmission) {
    for (std::size_t i = 0; i < theta.size() && i < transmission.size(); ++i) {
        transmission[i] = ScatterAtWaveNumber(lattice, theta[i]).transmission;
    }
}
