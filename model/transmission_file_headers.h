#pragma once

// The header lines of the files of `zelmora-cli transmission`: written by the command-line
// runner, read by the pictures, which tell the files apart by them.

inline constexpr const char* kTransmissionHeader =
    "energy_eV,bias_V,potential_index,transmission,reflection";
inline constexpr const char* kLevelsHeader =
    "bias_V,potential_index,energy_eV,width_eV,lifetime_fs,peak_transmission";
inline constexpr const char* kPacketHeader =
    "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,potential_index,strength_index,"
    "packet_transmission";
