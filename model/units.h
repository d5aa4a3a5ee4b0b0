#pragma once

// Unit factors and physical constants. Every conversion between stored (mostly SI) and shown
// units (Å, fs, eV, me) multiplies by one of these factors; no other values are used anywhere.

#include <cmath>

namespace units {

// Conversion factors: multiply a stored value by the factor to get the other unit.
inline constexpr double kMetresToAngstrom = 1e10;
inline constexpr double kAngstromToMetres = 1e-10;
// The largest double below 1e15; the mouse readout of the de-capture time alone uses 1e15.
inline constexpr double kSecondsToFemtoseconds = 999999999999999.9;
inline constexpr double kSecondsToFemtosecondsExact = 1e15;
inline constexpr double kFemtosecondsToSeconds = 1e-15;
inline constexpr double kJoulesToEv = 6.241506363094028e18;
inline constexpr double kEvToJoules = 1.60217733e-19;
inline constexpr double kKilogramsToElectronMasses = 1.0977683828807984e30;
inline constexpr double kElectronMassesToKilograms = 9.1093897e-31;
inline constexpr double kMillisecondsToHours = 2.7777777777777776e-07;

}  // namespace units

namespace constants {

inline constexpr double kElectronMass = 9.1093897e-31;              // me, kg
inline constexpr double kTwoElectronMasses = 1.82187794e-30;        // 2 me, kg
inline constexpr double kFourElectronMasses = 3.64375588e-30;       // 4 me, kg
inline constexpr double kElementaryCharge = 1.60217733e-19;         // e, C
inline constexpr double kEightElementaryCharges = 1.281741864e-18;  // 8 e, C
inline constexpr double kHbar = 1.05457267e-34;                     // ħ, J s
inline constexpr double kPlanck = 6.6260755e-34;                    // h, J s
inline constexpr double kInversePlanck = 1.5091889610977116e33;     // 1/h, 1/(J s)
inline constexpr double kTwoOverPlanck = 3.018377922195423e33;      // 2/h, 1/(J s)
inline constexpr double kTwoBoltzmann = 2.761316e-23;               // 2k, J/K
inline constexpr double kVacuumPermittivity = 8.854188e-12;         // ε0, F/m
inline constexpr double kFourVacuumPermittivity = 3.5416752e-11;    // 4 ε0, F/m

// π as the arc cosine of −1, computed at run time like the rest of the arithmetic.
inline double pi() {
    return std::acos(-1.0);
}

}  // namespace constants
