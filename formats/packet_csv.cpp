/*
 * Writes and reads packet rows, each made of a case's summary columns followed by its packet
 * transmission. The shared row reader checks the field count, the numbers and the potential index;
 * the callback here checks the two other whole-number columns before it builds the row. The
 * caller's list is replaced only when every row has passed.
 */
#include "formats/packet_csv.h"

#include <cmath>

#include "formats/csv_rows.h"

namespace {

// The case number and strength index are whole numbers as the writer writes them.
bool WholeNumber(double value) {
    // The bound keeps the later casts to int within range. Negative whole numbers pass here,
    // unlike in the potential index.
    return value == std::floor(value) && std::abs(value) <= 2147483647.0;
}

}  // namespace

std::string PacketText(const std::vector<PacketRow>& rows) {
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    for (const PacketRow& r : rows) {
        lines.push_back(SummaryCaseColumns(r.caseValues) + "," +
                        CsvTenDigits(r.packetTransmission));
    }
    return CsvWithHeader(kPacketHeader, lines);
}

Status ParsePacketRows(std::string_view text, std::vector<PacketRow>& rows) {
    std::string error;
    std::vector<PacketRow> read;
    const bool ok = ParseCsvNumberRows(
        text, kPacketHeader, 5, "packet file", error,
        [&](const std::vector<double>& v, int index, std::size_t k, std::string& reason) {
            // Must come before the casts below, which would silently cut 2.7 to 2. The reason set
            // here becomes the refusal that the caller receives.
            if (!WholeNumber(v[0]) || !WholeNumber(v[6])) {
                reason =
                    CsvLineName(k) + ": the case number or strength index is not a whole number";
                return false;
            }
            PacketRow row;
            row.caseValues.caseNumber = static_cast<int>(v[0]);
            row.caseValues.energyEv = v[1];
            row.caseValues.biasV = v[2];
            row.caseValues.bosonEnergyEv = v[3];
            row.caseValues.pulseCenterFs = v[4];
            // Column 5, already converted by the row reader, so v[5] is not used.
            row.caseValues.potentialIndex = index;
            row.caseValues.strengthIndex = static_cast<int>(v[6]);
            row.packetTransmission = v[7];
            read.push_back(row);
            return true;
        });
    if (!ok) {
        return Status::refused(std::move(error));
    }
    rows = std::move(read);
    return Status::success();
}
