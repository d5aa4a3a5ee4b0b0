#pragma once

// The packet file of `zelmora-cli transmission --packet` (PROJECT-packet.csv): the
// packet-averaged transmission of every case, beside the case columns exactly as the run's
// summary writes them, so that the two files line up. The transmission has ten significant
// digits; the text has LF line ends and the writer makes them CR LF.

#include <string>
#include <string_view>
#include <vector>

#include "formats/summary_csv.h"
#include "model/status.h"

inline constexpr const char* kPacketHeader =
    "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,potential_index,strength_index,"
    "packet_transmission";

struct PacketRow {
    SummaryRow caseValues;  // its value is not written
    double packetTransmission = 0;

    friend bool operator==(const PacketRow&, const PacketRow&) = default;
};

std::string PacketText(const std::vector<PacketRow>& rows);

// The rows of a packet file's text (CR LF or LF line ends); fails with the reason otherwise.
Status ParsePacketRows(std::string_view text, std::vector<PacketRow>& rows);
