/*
 * Imports text files through a scripted file dialog and checks what reaches the project. Three
 * kinds of table are covered: a point list, which asks for further parameters and is turned into
 * rows, a row list, which is cut into slices, and a region table, which is taken as it stands.
 * Most refusals must leave the project as it was, and one shared helper checks that. Rows that
 * fail their own checks are the exception, as they stay in the project without regions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setup/structure_import.h"
#include "setup/structure_table_reader.h"
#include "support/setup_harness.h"
#include "support/temp_dir.h"

namespace {

// Queues the answer to the file dialog, so it has to be called before the import. A missing value
// in the same queue stands for Cancel.
void chooseFile(SetupHarness& h, const std::string& fixture) {
    h.dialogs.files.push_back(testDataPath(fixture));
}

// Nothing of the project that an import writes has changed.
void expectNothingImported(const SetupHarness& h) {
    // These are the values of a new harness, so the helper suits only tests that have not set any
    // of them beforehand.
    EXPECT_FALSE(h.project.hasRegions());
    EXPECT_FALSE(h.project.hasStrengths());
    EXPECT_FALSE(h.project.hasLinear());
    EXPECT_EQ(h.project.structureKind, StructureForm::none);
    EXPECT_EQ(h.project.interaction, Interaction::noneChosen);
    EXPECT_EQ(h.project.defaults.boundary, 10000);
    EXPECT_EQ(h.project.leftVolt, 0);
    EXPECT_EQ(h.refreshes, 0);
}

}  // namespace

TEST(StructureTableReader, CountsTheFieldsOfTheFirstLine) {
    struct Case {
        const char* line;
        int fields;
    };
    // A run of tabs separates only once, a leading tab counts as an empty first field, a trailing
    // tab adds nothing, and blanks do not separate at all.
    for (const Case& c : {Case{"0\t0", 2}, Case{"0\t\t\t0", 2}, Case{"\t0\t0", 3}, Case{"0 0", 1},
                          Case{"0\t0\t", 2}, Case{"", 0}, Case{"1\t2\t3\t4\t5\t6", 6}}) {
        EXPECT_EQ(countFirstLineFields(c.line), c.fields) << c.line;
    }
    // Only the first 99 characters count.
    const std::string longLine = std::string(97, '1') + "\t2\t3";
    // The 97 digits and the first tab take up 98 characters and the 2 is the 99th. The second tab
    // and the 3 fall outside, which leaves two fields.
    EXPECT_EQ(countFirstLineFields(longLine), 2);
}

TEST(StructureImport, APointListBecomesRowsShiftedByTheBoundaryLength) {
    SetupHarness h;
    chooseFile(h, "import_points.txt");
    // Mass and strength are left as offered, so 0.067 and 0.05 must turn up in the rows and in the
    // strength table below.
    h.dialogs.okWith<ImportParameterValues>([](ImportParameterValues& v) {
        v.boundaryLengthAng = 5000;
        v.leftVoltEv = 0.01;
        v.rightVoltEv = -0.02;
    });
    ImportStructureFile(h.context);

    // This is the dialog as it was shown, before the edit above, and so it holds the defaults and
    // not the 5000 Å entered.
    const ImportParameterValues shown = h.dialogs.shownOf<ImportParameterValues>().at(0);
    EXPECT_EQ(shown.boundaryLengthAng, 10000);
    EXPECT_EQ(shown.massMe, 0.067);
    EXPECT_EQ(shown.strength, 0.05);
    EXPECT_EQ(h.dialogs.fileRequests.at(0).title, "Import Potential Structure from Text File");
    EXPECT_EQ(h.dialogs.fileRequests.at(0).filter, "ZEL Structure Data (*.txt)|*.txt||");

    const Project& p = h.project;
    ASSERT_EQ(p.linearRows, 2);
    // The entered boundary length is added to the positions in the file, so a point at 0 becomes
    // 5000 and one at 200 becomes 5200.
    EXPECT_EQ(p.linear[1].zStart, 5000);
    EXPECT_EQ(p.linear[1].zEnd, 5100);
    EXPECT_EQ(p.linear[1].vEnd, 0.2);
    EXPECT_EQ(p.linear[2].zEnd, 5200);
    EXPECT_EQ(p.linear[2].vEnd, 0);
    EXPECT_EQ(p.linear[2].mass, 0.067);
    EXPECT_EQ(p.structureKind, StructureForm::piecewiseLinear);
    EXPECT_EQ(p.defaults.boundary, 5000);
    // 25 slices of 4 Å on each row, between the two boundary regions.
    ASSERT_EQ(p.regionCount, 52);
    // The left and right potentials entered in the dialog become those of the two boundary
    // regions, numbers 1 and 52. The last region ends at 10200 Å because the boundary length is
    // added once more after the last row, 5200 + 5000.
    EXPECT_EQ(p.regions[1].vStart, 0.01);
    EXPECT_EQ(p.regions[52].z, 10200);
    EXPECT_EQ(p.regions[52].vStart, -0.02);
    EXPECT_DOUBLE_EQ(p.strengths[2].start, 0.05);
    // The scattering setup is reset; the rows editor refreshed, then the import.
    EXPECT_EQ(p.interaction, Interaction::phonon);
    EXPECT_EQ(h.refreshes, 2);
    EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST(StructureImport, ARowListIsCutAndItsFirstStartBecomesTheBoundary) {
    SetupHarness h;
    chooseFile(h, "import_rows.txt");
    // No parameter answer is queued, since a row list brings its own masses, strengths and
    // positions.
    ImportStructureFile(h.context);
    const Project& p = h.project;
    ASSERT_EQ(p.linearRows, 5);
    EXPECT_EQ(p.defaults.boundary, 8000);
    EXPECT_EQ(p.linear[0].zEnd, 8000);
    EXPECT_EQ(p.linear[2].pieceLength, 4);
    EXPECT_EQ(p.linear[5].pieceLength, 50);
    ASSERT_EQ(p.regionCount, 41);
    EXPECT_EQ(p.regions[1].z, 8000);
    // The right boundary takes the same 8000 Å as the left, so the rows themselves end at 8600 Å.
    EXPECT_EQ(p.regions[41].z, 16600);
    // The potential is taken in the middle of a slice: 2 Å into a ramp that rises by 0.025 eV over
    // 75 Å, with slices of 4 Å, gives about 0.00067 eV.
    EXPECT_NEAR(p.regions[3].vStart, 0.025 * 2 / 75, 1e-15);
    EXPECT_DOUBLE_EQ(p.strengths[3].stop, 0.01);
    EXPECT_EQ(p.structureKind, StructureForm::piecewiseLinear);
    EXPECT_EQ(p.interaction, Interaction::phonon);
}

TEST(StructureImport, ARegionTableWithCrLfIsTakenUnchanged) {
    SetupHarness h;
    chooseFile(h, "import_regions_crlf.txt");
    ImportStructureFile(h.context);
    const Project& p = h.project;
    ASSERT_EQ(p.regionCount, 5);
    EXPECT_EQ(p.structureKind, StructureForm::regionTable);
    EXPECT_EQ(p.regions[2].vStep, 0.1);  // a flat row's step is not fixed up
    EXPECT_EQ(p.regions[3].vStop, 0.035);
    EXPECT_EQ(p.regions[5].z, 20550);
    EXPECT_EQ(p.strengths[3].start, 0.05);
    EXPECT_EQ(p.strengths[3].step, 0.01);
    EXPECT_EQ(p.strengths[3].stop, 0.07);
    EXPECT_EQ(p.interaction, Interaction::phonon);
    // One refresh is expected here and two after a point list, where the rows editor adds one of
    // its own.
    EXPECT_EQ(h.refreshes, 1);
    EXPECT_TRUE(h.dialogs.messages.empty());
}

TEST(StructureImport, ARegionTableFailingTheEditorChecksIsRefused) {
    SetupHarness h;
    chooseFile(h, "import_regions_unfixed.txt");  // inner rows with a potential step of 0
    ImportStructureFile(h.context);
    // Comparing the whole list also proves that no second message was shown.
    EXPECT_EQ(h.dialogs.messages,
              std::vector<std::string>{"Please set different Quantum Structure."});
    expectNothingImported(h);
}

TEST(StructureImport, MalformedFilesAreReportedByNameAndChangeNothing) {
    struct Case {
        const char* fixture;
        const char* problem;
    };
    // Each file fails for a reason of its own. The decimal comma in "0,2" is not accepted as a
    // point, and a single point is too little because a row needs a start and an end.
    const std::vector<Case> cases = {
        {"import_blank_separated.txt", "has 1 tab-separated fields on its first line"},
        {"import_cut_short.txt", "ends in record 3 after 1 of its 2 numbers"},
        {"import_bad_number.txt", "holds \"0,2\" in record 2, which is not a number"},
        {"import_single_point.txt", "holds a single point"},
        {"no_such_file.txt", "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        SetupHarness h;
        chooseFile(h, c.fixture);
        ImportStructureFile(h.context);
        ASSERT_EQ(h.dialogs.messages.size(), 1u);
        const std::string& text = h.dialogs.messages[0];
        // The full path must appear in the message, so that the user can tell which file was
        // meant.
        EXPECT_NE(text.find(testDataPath(c.fixture)), std::string::npos) << text;
        EXPECT_NE(text.find(c.problem), std::string::npos) << text;
        expectNothingImported(h);
    }
}

TEST(StructureImport, AFirstLineWhoseFieldsAreNotSingleNumbersIsRefused) {
    TempDir dir;
    const std::string path = dir.file("mixed.txt");
    // The one tab gives two fields, so the field count alone would pass this line as a point list.
    // It is refused because the first field holds two numbers, 0 and 5.
    writeFileBytes(path, "0 5\t0\n100\t0.2\n");
    SetupHarness h;
    h.dialogs.files.push_back(path);
    ImportStructureFile(h.context);
    ASSERT_EQ(h.dialogs.messages.size(), 1u);
    EXPECT_NE(h.dialogs.messages[0].find("first line"), std::string::npos);
    expectNothingImported(h);
}

TEST(StructureImport, CancelInEitherDialogChangesNothing) {
    {
        SetupHarness h;
        h.dialogs.files.push_back(std::nullopt);
        ImportStructureFile(h.context);
        expectNothingImported(h);
    }
    {
        SetupHarness h;
        chooseFile(h, "import_points.txt");
        // The file itself is good and has been chosen by now, so this shows that nothing is
        // written before the parameters are accepted.
        h.dialogs.cancel<ImportParameterValues>();
        ImportStructureFile(h.context);
        expectNothingImported(h);
        EXPECT_TRUE(h.dialogs.messages.empty());
    }
}

TEST(StructureImport, RowsFailingTheRowChecksStayWithoutARegionTable) {
    TempDir dir;
    const std::string path = dir.file("bad_rows.txt");
    // Only the first line has to be separated by tabs: the second uses blanks and is still read as
    // a row, which the count of 2 below confirms.
    writeFileBytes(path, "8000\t8200\t0\t0\t0\t0\n8200 8300 0 0 0.067 0\n");  // mass 0
    SetupHarness h;
    h.dialogs.files.push_back(path);
    ImportStructureFile(h.context);
    EXPECT_EQ(h.dialogs.messages,
              std::vector<std::string>{"Please set different Linear Potential."});
    // The rows are stored before they are checked, so the helper for an untouched project would
    // not fit here.
    EXPECT_FALSE(h.project.hasRegions());
    EXPECT_EQ(h.project.linearRows, 2);
}
