// The packet file of the transmission command: rows written with the summary's case columns and
// read back.

#include "formats/packet_csv.h"
#include "support/status_assertions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Packet rows go to text and back, and the case columns of the text are held against those the
// summary writes, so that rows of both files can be matched by their text. Broken texts must fail
// with the exact message.
TEST(PacketCsv, RowsWrittenAreReadBackAndTheirCaseColumnsAreTheSummarys) {
    const std::vector<PacketRow> written = {
        {{1, 0.075, 0, 0.036, 50, 0, 1, 0}, 0.0123456789},
        {{12, 0.105, -0.05, 0, 0, 3, 2, 0}, 1e-30},
    };
    const std::string text = PacketText(written);
    std::vector<PacketRow> read;
    ASSERT_TRUE(Succeeded(ParsePacketRows(text, read)));
    EXPECT_EQ(read, written);
    // The same case columns as the summary row of the case.
    EXPECT_NE(text.find("\n" + SummaryCaseColumns(written[1].caseValues) + ",1e-030\n"),
              std::string::npos)
        << text;
}

TEST(PacketCsv, ATextThatIsNoPacketFileIsRefusedWithItsReason) {
    const std::string header =
        "case,energy_eV,bias_V,boson_energy_eV,pulse_center_fs,potential_index,strength_index,"
        "packet_transmission\r\n";
    struct BadCase {
        std::string text;
        const char* error;
    };
    const BadCase cases[] = {
        {"", "empty file, not a packet file"},
        {header + "1,0.1,0,0,0,0,1\r\n", "line 2 has 7 fields, the header 8"},
        {header + "1,0.1,0,0,0,0,1,0.5\r\n1.5,0.1,0,0,0,0,1,0.5\r\n",
         "line 3: the case number or strength index is not a whole number"},
    };
    for (const BadCase& c : cases) {
        std::vector<PacketRow> rows;
        const Status parsed = ParsePacketRows(c.text, rows);
        EXPECT_FALSE(parsed) << c.text;
        EXPECT_EQ(parsed.message, c.error);
    }
}

}  // namespace
