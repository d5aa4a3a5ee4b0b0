/*
 * Finds out whether a travelling packet's start energy can propagate in the lead it starts from,
 * and words the refusal when it cannot. CheckPacketEnergies walks the energy sweep with the bias
 * sweep inside it, asks PacketBandAt for the band at each bias, and stops at the first energy
 * outside it. OutsideBand then turns that one failure into the message. The run state is only
 * read.
 */
#include "engine/packet_band.h"

#include <cmath>
#include <string>

#include "engine/case_table.h"
#include "model/number_text.h"
#include "model/units.h"

namespace {

std::string Ev(double joules) {
    return formatReal(joules * units::kJoulesToEv) + " eV";
}

// Expects an energy that has already failed the band test. The top is tested first, so the texts
// after it can assume the energy is below the bottom; a NaN energy also takes the top branch.
std::string OutsideBand(const Project& p, long long caseNumber, double energy, double volt,
                        const PacketBand& band) {
    const std::string which =
        "Case " + std::to_string(caseNumber) + ": the packet energy " + Ev(energy) + " lies ";
    if (!(energy < band.top)) {
        return which + "above the top of the grid's band, " + Ev(band.top) + " (grid step " +
               formatReal(p.dz * units::kMetresToAngstrom) + " Å, lead mass " +
               formatReal(p.regions[1].mass) +
               " me), where the grid cannot carry the wave. Give the packet an energy below " +
               Ev(band.top) + ", or use a smaller grid step.";
    }
    if (band.rightLead) {
        return which + "below the potential of the right lead, " + Ev(band.bottom) +
               " at a bias of " + formatReal(volt) +
               " V, where no wave travels. Give the packet an energy of at least " +
               Ev(band.bottom) + ", or lower the potential of region " +
               std::to_string(p.regionCount) + " or raise the bias.";
    }
    return which + "below the potential of the left lead, " + Ev(band.bottom) +
           ", where no wave travels. Give the packet an energy of at least " + Ev(band.bottom) +
           ", or lower the potential of region 1.";
}

}  // namespace

PacketBand PacketBandAt(const Project& p, double volt) {
    PacketBand band;
    band.rightLead = p.e1Dir == 1;
    // Only the right lead shifts with the bias: a vStart of 0.1 at 0.3 V puts the bottom at −0.2
    // eV, while the left lead's bottom is the same for every bias.
    band.bottom = band.rightLead ? (p.regions[p.regionCount].vStart - volt) * units::kEvToJoules
                                 : p.regions[1].vStart * units::kEvToJoules;
    // The packet's wave number is k = π sqrt(8 m E) / h (BuildPackets); k dz = π at the top.
    const double mass = p.regions[1].mass * constants::kElectronMass;
    // This is k dz for an energy of 1 J. As k dz grows with the root of the energy, π divided by
    // it is the root of the top energy. Halving dz therefore raises the top fourfold.
    const double perRootEnergy =
        constants::pi() * std::sqrt(8 * mass) * constants::kInversePlanck * p.dz;
    const double root = constants::pi() / perRootEnergy;
    band.top = root * root;
    if (!(mass > 0) || !(p.dz > 0)) {
        // No band to speak of: the checks of the masses and the grid refuse such a case.
        band.top = INFINITY;
    }
    return band;
}

EngineStatus CheckPacketEnergies(const Project& p, const RunState& run) {
    // The table is indexed from 1 to regionCount, so it needs one entry more than regionCount
    // before PacketBandAt may read it.
    if (p.e1Kind != 0 || p.regionCount < 1 ||
        p.regions.size() < static_cast<std::size_t>(p.regionCount) + 1) {
        return EngineStatus::success();
    }
    const auto counts = SweepCounts(p, run);
    long long perBias = 1;
    for (int slot = kBosonSweep; slot <= kStrengthSweep; ++slot) {
        perBias *= counts[slot];
    }
    const long long perEnergy = perBias * counts[kBiasSweep];
    const auto sweeps = RealSweeps(p);
    EngineStatus status;
    long long energyIndex = 0;
    ForEachSweepValue(sweeps[kEnergySweep], [&](double energy) {
        long long biasIndex = 0;
        const bool inside = ForEachSweepValue(sweeps[kBiasSweep], [&](double volt) {
            const PacketBand band = PacketBandAt(p, volt);
            if (!(energy >= band.bottom && energy < band.top)) {
                // Case numbers start at 1, with energy varying slowest and bias next. With perBias
                // 6 and 4 biases, perEnergy is 24, so the second energy at the third bias is first
                // met in case 1 + 24 + 12 = 37.
                const long long number = 1 + energyIndex * perEnergy + biasIndex * perBias;
                status = EngineStatus::refused(OutsideBand(p, number, energy, volt, band));
                return false;
            }
            ++biasIndex;
            return true;
        });
        ++energyIndex;
        // Passing on the inner result ends the energy sweep too, so status keeps the first
        // refusal.
        return inside;
    });
    return status;
}
