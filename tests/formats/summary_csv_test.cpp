// The series summary: rows written and read back as a table of the header's columns.

#include "formats/summary_csv.h"
#include "support/status_assertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each row is written as a line, the lines are joined under the header and parsed into a table of
// numbers, whose cells must equal the fields of the row in column order. The lines are also
// matched back to their case.
TEST(SummaryCsv, RowsWrittenAreReadBackUnderTheHeadersColumns) {
    const std::vector<SummaryRow> written = {
        {1, 0.075, 0, 0.036, 50, 0, 1, 1e-5},
        {2, 0.0825, -0.05, 0, 12.5, 3, 2, -0.123457},
    };
    std::vector<std::string> lines;
    for (const SummaryRow& row : written) {
        lines.push_back(SummaryLine(row));
    }
    SummaryTable table;
    ASSERT_TRUE(Succeeded(ParseSummaryTable(SummaryText(lines), table)));
    EXPECT_EQ(table.columns, (std::vector<std::string>{
                                 "case", "energy_eV", "bias_V", "boson_energy_eV",
                                 "pulse_center_fs", "potential_index", "strength_index", "value"}));
    ASSERT_EQ(table.rows.size(), written.size());
    for (std::size_t k = 0; k < written.size(); ++k) {
        const SummaryRow& r = written[k];
        // The table holds doubles only, so the whole-number fields are cast; a braced list does
        // not accept a narrowing conversion from int.
        EXPECT_EQ(table.rows[k],
                  (std::vector<double>{static_cast<double>(r.caseNumber), r.energyEv, r.biasV,
                                       r.bosonEnergyEv, r.pulseCenterFs,
                                       static_cast<double>(r.potentialIndex),
                                       static_cast<double>(r.strengthIndex), r.value}))
            << k;
        // A line must also be recognised as belonging to the case it was written from.
        EXPECT_TRUE(RowOfCase(lines[k], r)) << lines[k];
    }
}

}  // namespace
