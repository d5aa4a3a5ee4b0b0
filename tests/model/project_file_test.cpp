/*
 * Checks that a project written to text and read back keeps its values, that the written bytes
 * match a stored fixture, and that refused input or an unwritable target leaves the earlier state
 * in place. Two builders supply the input: a small project with one barrier and a larger one built
 * on top of it. roundTrip sends a project through a temporary file into a default Project, and
 * expectSameProject compares two projects to six digits, because the text holds rounded decimals.
 * Tests of the layout itself search the string from projectFileText, or edit it before handing it
 * to readProjectText.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "model/project_file.h"
#include "model/units.h"
#include "support/numeric.h"
#include "support/temp_dir.h"

namespace {

// The start-up project with the default one-barrier table: leads of 10000 Å, transport regions
// of 200 Å and a 150 Å barrier of 0.025 eV.
Project oneBarrierProject() {
    Project p;
    p.title = "barrier1";
    // The tables must be sized before the loop below indexes them. Rows are numbered from 1, so
    // five regions need indices up to 5, and slot 0 is not filled here.
    resizeStructureTables(p, 5);
    const double z[] = {0, 10000, 10200, 10350, 10550, 20550};
    for (int j = 1; j <= 5; ++j) {
        Region& r = p.regions[j];
        // z is the far edge of a region: region 2 ends at 10200 and region 3 at 10350, which makes
        // the barrier 150 wide.
        r.z = z[j];
        r.mass = j == 3 ? 0.092 : 0.067;
        r.vStart = r.vStop = j == 3 ? 0.025 : 0;
        r.vStep = (j == 1 || j == 5) ? 0 : 1;
        p.strengths[j] = {0.05, r.vStep, 0.05};
    }
    p.structureKind = StructureForm::regionTable;
    return p;
}

// A project that exercises every optional section of the file.
Project fullProject() {
    Project p = oneBarrierProject();
    p.title = "full";
    p.note = "resonant tunnelling test";
    p.dz = 2e-10;
    p.dt = 2.5e-15;
    p.voltStart = -0.1;
    p.voltStep = 0.05;
    p.voltStop = 0.1;
    p.problem = ElectronProblem::twoElectron;
    p.e1Kind = 0;
    p.e1Dir = 1;
    p.e1Center = 1.2e-6;
    p.e1Width = 4e-8;
    p.e1EStart = 0.01 * units::kEvToJoules;
    p.e1EStep = 0.002 * units::kEvToJoules;
    p.e1EStop = 0.03 * units::kEvToJoules;
    p.e2Kind = 0;
    p.e2Dir = 0;
    p.e2Center = 3e-7;
    p.e2Width = 5e-8;
    p.e2Energy = 0.04 * units::kEvToJoules;
    p.eeMultiple = 20;
    p.diel = 12.5;
    p.interaction = Interaction::photon;
    p.epStart = 0.0362 * units::kEvToJoules;
    p.epStep = 0.001 * units::kEvToJoules;
    p.epStop = 0.04 * units::kEvToJoules;
    p.cubeLength = 5000;
    p.pulseWidth = 30;
    p.pulseCenterStart = 100;
    p.pulseCenterStep = 50;
    p.pulseCenterStop = 200;
    p.defaults.barrierWidth = 75.5;
    p.defaults.transport = 321;
    p.structureKind = StructureForm::piecewiseLinear;
    p.linearRows = 2;
    // Two rows need three entries, because row 0 holds the edge where row 1 starts: its zEnd of
    // 10000 equals the zStart of row 1.
    p.linear.assign(3, LinearRow{});
    p.linear[0].zEnd = 10000;
    p.linear[1] = {10000, 10300, 0.1, 0.0, 0.08, 0.02, 2};
    p.linear[2] = {10300, 10500, 0.0, 0.0, 0.067, 0.05, 200};
    p.boundaryMass = 0.067 * units::kElectronMassesToKilograms;
    p.leftVolt = 0.01;
    p.rightVolt = -0.02;
    return p;
}

// Compares field by field, so a field added to Project goes unchecked until it is listed here.
// Titles may differ between the two projects without a failure.
void expectSameProject(const Project& a, const Project& b) {
    // The label is needed because EXPECT_TRUE alone would not say which of the many fields
    // differed.
    const auto same = [](double x, double y, const char* what) {
        EXPECT_TRUE(agreeToDigits(x, y, 6)) << what;
    };
    EXPECT_EQ(a.note, b.note);
    same(a.dz, b.dz, "dz");
    same(a.dt, b.dt, "dt");
    same(a.voltStart, b.voltStart, "voltStart");
    same(a.voltStep, b.voltStep, "voltStep");
    same(a.voltStop, b.voltStop, "voltStop");
    EXPECT_EQ(a.regionCount, b.regionCount);
    EXPECT_EQ(a.problem, b.problem);
    EXPECT_EQ(a.e1Kind, b.e1Kind);
    EXPECT_EQ(a.e1Dir, b.e1Dir);
    same(a.e1Center, b.e1Center, "e1Center");
    same(a.e1Width, b.e1Width, "e1Width");
    same(a.e1EStart, b.e1EStart, "e1EStart");
    same(a.e1EStep, b.e1EStep, "e1EStep");
    same(a.e1EStop, b.e1EStop, "e1EStop");
    EXPECT_EQ(a.e2Kind, b.e2Kind);
    EXPECT_EQ(a.e2Dir, b.e2Dir);
    same(a.e2Center, b.e2Center, "e2Center");
    same(a.e2Width, b.e2Width, "e2Width");
    same(a.e2Energy, b.e2Energy, "e2Energy");
    EXPECT_EQ(a.eeMultiple, b.eeMultiple);
    same(a.diel, b.diel, "diel");
    const Defaults &da = a.defaults, &db = b.defaults;
    same(da.barrierWidth, db.barrierWidth, "barrierWidth");
    same(da.wellWidth, db.wellWidth, "wellWidth");
    same(da.wellDepth, db.wellDepth, "wellDepth");
    same(da.wellStrength, db.wellStrength, "wellStrength");
    same(da.barrierMass, db.barrierMass, "barrierMass");
    same(da.wellMass, db.wellMass, "wellMass");
    same(da.boundary, db.boundary, "boundary");
    same(da.transport, db.transport, "transport");
    // An ASSERT in a void helper returns from the helper alone, so it guards the indexing below
    // while the calling test runs on.
    ASSERT_EQ(a.regions.size(), b.regions.size());
    ASSERT_EQ(a.strengths.size(), b.strengths.size());
    // Rows run from 1 to regionCount, so the tables must hold at least regionCount + 1 entries;
    // slot 0 is not compared.
    for (int j = 1; j <= a.regionCount; ++j) {
        same(a.regions[j].z, b.regions[j].z, "z");
        same(a.regions[j].vStart, b.regions[j].vStart, "vStart");
        same(a.regions[j].vStep, b.regions[j].vStep, "vStep");
        same(a.regions[j].vStop, b.regions[j].vStop, "vStop");
        same(a.regions[j].mass, b.regions[j].mass, "mass");
        same(a.strengths[j].start, b.strengths[j].start, "strength start");
        same(a.strengths[j].step, b.strengths[j].step, "strength step");
        same(a.strengths[j].stop, b.strengths[j].stop, "strength stop");
    }
    EXPECT_EQ(a.interaction, b.interaction);
    same(a.epStart, b.epStart, "epStart");
    same(a.epStep, b.epStep, "epStep");
    same(a.epStop, b.epStop, "epStop");
    same(a.temperature, b.temperature, "temperature");
    same(a.cubeLength, b.cubeLength, "cubeLength");
    same(a.pulseWidth, b.pulseWidth, "pulseWidth");
    same(a.pulseCenterStart, b.pulseCenterStart, "pulseCenterStart");
    same(a.pulseCenterStep, b.pulseCenterStep, "pulseCenterStep");
    same(a.pulseCenterStop, b.pulseCenterStop, "pulseCenterStop");
    EXPECT_EQ(a.structureKind, b.structureKind);
    EXPECT_EQ(a.linearRows, b.linearRows);
    ASSERT_EQ(a.linear.size(), b.linear.size());
    for (std::size_t m = 0; m < a.linear.size(); ++m) {
        const LinearRow &x = a.linear[m], &y = b.linear[m];
        same(x.zStart, y.zStart, "zStart");
        same(x.zEnd, y.zEnd, "zEnd");
        // Row 0 has no piece of its own, so just its two edges are compared.
        if (m > 0) {
            same(x.vStart, y.vStart, "linear vStart");
            same(x.vEnd, y.vEnd, "linear vEnd");
            same(x.mass, y.mass, "linear mass");
            same(x.strength, y.strength, "linear strength");
            same(x.pieceLength, y.pieceLength, "pieceLength");
        }
    }
    same(a.boundaryMass, b.boundaryMass, "boundaryMass");
    same(a.leftVolt, b.leftVolt, "leftVolt");
    same(a.rightVolt, b.rightVolt, "rightVolt");
}

// Writes `p` and reads it back into a start-up project.
Project roundTrip(const Project& p, ProjectCaseStart* start = nullptr) {
    TempDir dir;
    // The title doubles as the file name, so projects passed here need one that the file system
    // accepts; the keyword test below uses fixed names instead.
    const std::string path = dir.file(p.title + ".prj");
    EXPECT_TRUE(writeProject(p, path));
    // Reading into a default Project means that a field absent from the file shows its start-up
    // value in the result.
    Project back;
    ProjectCaseStart caseStart;
    EXPECT_TRUE(readProject(path, back, caseStart));
    if (start) {
        *start = caseStart;
    }
    return back;
}

std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace

TEST(ProjectFile, WritesTheOneBarrierProjectByteForByte) {
    TempDir dir;
    const std::string path = dir.file("barrier1.prj");
    ASSERT_TRUE(writeProject(oneBarrierProject(), path));
    EXPECT_EQ(readFileBytes(path), readFileBytes(testDataPath("one_barrier_startup.prj")));
}

TEST(ProjectFile, ReadsTheOneBarrierFileWithEitherLineEnd) {
    const std::string crlf = readFileBytes(testDataPath("one_barrier_startup.prj"));
    for (const std::string& text : {crlf, withoutCarriageReturns(crlf)}) {
        Project read;
        ProjectCaseStart start;
        ASSERT_TRUE(readProjectText(text, read, start));
        Project expected = oneBarrierProject();
        // A continuous-illumination file reads its pulse centres back as 1 fs.
        expected.pulseCenterStart = expected.pulseCenterStep = expected.pulseCenterStop = 1;
        expectSameProject(read, expected);
        ASSERT_TRUE(start.volt && start.energy && start.pulseCenter);
        // No interaction is chosen in this project, so there is no ep sweep to start from.
        EXPECT_FALSE(start.ep);
        EXPECT_EQ(*start.pulseCenter, 1);
        EXPECT_EQ(read.title, "");  // the title comes from the file name, not the file
    }
    EXPECT_EQ(titleFromFileName("/some/folder/barrier1.prj"), "barrier1");
    EXPECT_EQ(titleFromFileName("run.v2.txt"), "run.v2");
    EXPECT_EQ(titleFromFileName("plain"), "plain");
}

TEST(ProjectFile, EveryOptionalSectionSurvivesARoundTrip) {
    const Project p = fullProject();
    ProjectCaseStart start;
    const Project back = roundTrip(p, &start);
    expectSameProject(back, p);
    ASSERT_TRUE(start.volt && start.energy && start.ep && start.pulseCenter);
    // start holds the first value of each sweep: -0.1 from voltages of -0.1 to 0.1, and 100 from
    // pulse centres of 100 to 200.
    EXPECT_DOUBLE_EQ(*start.volt, -0.1);
    EXPECT_TRUE(agreeToDigits(*start.energy, p.e1EStart, 6));
    EXPECT_TRUE(agreeToDigits(*start.ep, p.epStart, 6));
    EXPECT_EQ(*start.pulseCenter, 100);

    // The copy keeps the values of p, such as a cube length of 5000 and an energy start of 0.01
    // eV, so when the phonon or localized form of the file drops them, a different value comes
    // back.
    Project phonon = p;
    phonon.interaction = Interaction::phonon;
    phonon.temperature = 77;
    phonon.e1Kind = 1;
    phonon.e1Center = 1.1e-6;
    phonon.e1Width = 1.0e-6;
    phonon.e2Kind = 1;
    const Project phononBack = roundTrip(phonon);
    EXPECT_EQ(phononBack.interaction, Interaction::phonon);
    EXPECT_EQ(phononBack.temperature, 77);
    EXPECT_TRUE(agreeToDigits(phononBack.epStop, phonon.epStop, 6));
    EXPECT_EQ(phononBack.cubeLength, Project{}.cubeLength);  // not in a phonon file
    EXPECT_EQ(phononBack.e1Kind, 1);
    EXPECT_EQ(phononBack.e2Kind, 1);
    EXPECT_TRUE(agreeToDigits(phononBack.e1Center, 1.1e-6, 6));
    EXPECT_TRUE(agreeToDigits(phononBack.e1Width, 1.0e-6, 6));
    EXPECT_TRUE(agreeToDigits(phononBack.e2Center, phonon.e2Center, 6));
    EXPECT_TRUE(agreeToDigits(phononBack.e2Width, phonon.e2Width, 6));
    EXPECT_EQ(phononBack.e1EStart, 0);  // a localized packet has no energy line
}

TEST(ProjectFile, NoteComesBackAsSingleBlankSeparatedWords) {
    const struct {
        const char* note;
        const char* readBack;
    } cases[] = {
        {"", ""},
        {"two  blanks\tand a tab", "two blanks and a tab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        Project p = oneBarrierProject();
        p.note = c.note;
        // A run of white space counts as one separator, so the double blank and the tab each come
        // back as a single blank.
        EXPECT_EQ(roundTrip(p).note, c.readBack);
    }
    // An empty note is its label followed by an empty line.
    const std::string text = projectFileText(oneBarrierProject());
    EXPECT_NE(text.find("\nProject Note:\t\t\n\nspace"), std::string::npos);
}

// The title and the note are free text on lines of their own: keywords inside them neither end
// them nor move the reading on. Each project reads back whole and writes the same file again.
TEST(ProjectFile, KeywordsInTheTitleOrNoteAreReadAsText) {
    // At 98 characters this note stays below the 99 that are kept, so a difference on reading
    // would come from the keywords and not from the cut.
    const std::string keywords =
        "Note: space time volt region Problem: One Two 1: Travelling Right z0 s0 E0 Localized z1 "
        "z2 2: diel";
    // 6 + 87 + 6 = 99 characters, exactly the longest note kept, with a keyword at both ends.
    const std::string note99 = "space " + std::string(87, 'n') + " space";
    ASSERT_EQ(note99.size(), 99U);
    const struct {
        const char* name;
        std::string title;
        std::string note;
        std::string readBack;
    } cases[] = {
        {"a note holding the word space", "full", "the space charge region",
         "the space charge region"},
        {"a note starting with space and a number", "full", "space 2 test", "space 2 test"},
        {"a note of only keywords", "full", keywords, keywords},
        {"a note of 99 characters ending in space", "full", note99, note99},
        {"a note ending in space", "full", "outer space", "outer space"},
        {"a title holding Note: and space", "my Note: space 2", "second", "second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = fullProject();
        p.title = c.title;
        p.note = c.note;
        TempDir dir;
        const std::string first = dir.file("first.prj");
        ASSERT_TRUE(writeProject(p, first));
        Project back;
        ProjectCaseStart start;
        ASSERT_TRUE(readProject(first, back, start));
        EXPECT_EQ(back.note, c.readBack);
        p.note = c.readBack;
        expectSameProject(back, p);
        // The title is written into the file but not read from it, so it has to be copied back or
        // the second file would differ in its title line.
        back.title = p.title;
        const std::string second = dir.file("second.prj");
        ASSERT_TRUE(writeProject(back, second));
        EXPECT_EQ(readFileBytes(second), readFileBytes(first));
    }
}

TEST(ProjectFile, WordsLongerThan99CharactersAreCut) {
    Project p = oneBarrierProject();
    p.note = std::string(150, 'x');
    EXPECT_EQ(roundTrip(p).note, std::string(99, 'x'));
    // The limit counts the whole note and not each word: the 6 characters of "short " leave room
    // for 93 of the 120.
    p.note = "short " + std::string(120, 'y');
    EXPECT_EQ(roundTrip(p).note, "short " + std::string(93, 'y'));
    // A cut between two words leaves no blank at the end, so the note reads back as it is kept.
    p.note = std::string(98, 'x') + " yz";
    // 98 characters and the blank fill the limit of 99, yz falls away, and the trailing blank is
    // then dropped.
    EXPECT_EQ(roundTrip(p).note, std::string(98, 'x'));
}

TEST(ProjectFile, ElectronElectronResolutionIsReadAsWholeAngstrom) {
    Project p = oneBarrierProject();
    p.problem = ElectronProblem::twoElectron;
    // 0.5 Å times 5 gives 2.5 in the file; the reader keeps the whole 2 and divides it by 0.5,
    // which gives 4 and not 5.
    p.dz = 0.5e-10;
    p.eeMultiple = 5;
    const std::string text = projectFileText(p);
    EXPECT_NE(text.find("e-e Voltage Resolution (Ang):\t2.5\n"), std::string::npos);
    EXPECT_EQ(roundTrip(p).eeMultiple, 4);
    p.dz = 2e-10;
    p.eeMultiple = 7;
    EXPECT_EQ(roundTrip(p).eeMultiple, 7);
}

TEST(ProjectFile, OneElectronFileLeavesSecondElectronAndDielectricAlone) {
    Project p = oneBarrierProject();
    Project target;
    // The centre, multiple and dielectric constant differ from the start-up values of 1.05e-6, 10
    // and 10, so a reader that reset them would be caught. Nothing may touch these fields, so they
    // are compared exactly below.
    target.e2Center = 7e-7;
    target.e2Energy = 3e-21;
    target.eeMultiple = 33;
    target.diel = 4.5;
    TempDir dir;
    ASSERT_TRUE(writeProject(p, dir.file("one.prj")));
    const std::string text = readFileBytes(dir.file("one.prj"));
    EXPECT_EQ(text.find("Electron 2:"), std::string::npos);
    EXPECT_EQ(text.find("e-e Voltage"), std::string::npos);
    ProjectCaseStart start;
    ASSERT_TRUE(readProject(dir.file("one.prj"), target, start));
    EXPECT_EQ(target.e2Center, 7e-7);
    EXPECT_EQ(target.e2Energy, 3e-21);
    EXPECT_EQ(target.eeMultiple, 33);
    EXPECT_EQ(target.diel, 4.5);
}

TEST(ProjectFile, ContinuousPhotonReadsPulseCentresAsOne) {
    Project p = oneBarrierProject();
    p.interaction = Interaction::photon;
    // A width of 0 stands for continuous light, and the centres 40, 5 and 60 set here then do not
    // survive the round trip.
    p.pulseWidth = 0;
    p.pulseCenterStart = 40;
    p.pulseCenterStep = 5;
    p.pulseCenterStop = 60;
    const Project back = roundTrip(p);
    EXPECT_EQ(back.pulseCenterStart, 1);
    EXPECT_EQ(back.pulseCenterStep, 1);
    EXPECT_EQ(back.pulseCenterStop, 1);
    EXPECT_EQ(back.pulseWidth, 0);
}

TEST(ProjectFile, LinearNoKeepsRowsInMemoryAndTheNextSaveWritesThem) {
    Project inMemory = fullProject();
    ProjectCaseStart start;
    ASSERT_TRUE(readProjectText(projectFileText(oneBarrierProject()), inMemory, start));
    EXPECT_EQ(inMemory.structureKind, StructureForm::regionTable);
    ASSERT_EQ(inMemory.linear.size(), 3u);
    // Yes is written because rows are still in memory, although structureKind now says
    // regionTable: the writer goes by the rows and not by the kind.
    EXPECT_NE(projectFileText(inMemory).find("Linear Potential:\tYes\t\t2 Rows\n"),
              std::string::npos);
}

TEST(ProjectFile, UnwritableTargetIsReportedAndKeepsTheOldFile) {
    TempDir dir;
    EXPECT_FALSE(writeProject(oneBarrierProject(), dir.file("missing/folder/x.prj")));

    const std::string path = dir.file("keep.prj");
    ASSERT_TRUE(writeProject(oneBarrierProject(), path));
    const std::string before = readFileBytes(path);
    Project broken = oneBarrierProject();
    broken.regionCount = 7;  // disagrees with the tables
    EXPECT_FALSE(writeProject(broken, path));
    EXPECT_EQ(readFileBytes(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left behind
}

TEST(ProjectFile, FailedReadsLeaveTheProjectUnchanged) {
    const std::string good = projectFileText(fullProject());
    std::vector<std::string> bad;
    // Cut short at many places: every cut before the last value starts is a failed read.
    const std::size_t lastValue = good.rfind("\t\t");
    for (std::size_t cut = 0; cut < lastValue; cut += 37) {
        bad.push_back(good.substr(0, cut));
    }
    const auto replaced = [&](const std::string& from, const std::string& to) {
        // The text is copied here, so each case carries a single defect. The sought string must
        // occur in it: std::string::replace throws out_of_range when find gives npos.
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    bad.push_back(replaced("region\t\t5\t", "region\t\t200000\t"));
    bad.push_back(replaced("region\t\t5\t", "region\t\t-3\t"));
    bad.push_back(replaced("region\t\t5\t", "region\t\t99999999999999\t"));
    bad.push_back(replaced("Yes\t\t2 Rows", "Yes\t\t100001 Rows"));
    // The 2 is the grid step of 2e-10 m in ångström. Its replacements are not a number, too large
    // for a double and, further down, zero.
    bad.push_back(replaced("space\t\t\t2", "space\t\t\tnan"));
    bad.push_back(replaced("space\t\t\t2", "space\t\t\t1e999"));
    bad.push_back(replaced("10350\t\t0.025", "10350\t\tabc"));
    bad.push_back(replaced("space\t\t\t2", "space\t\t\t0"));
    bad.push_back(replaced("time\t\t\t2.5", "time\t\t\t-1"));
    // 20 steps of 2 Å make the 40 replaced here. Half of 2100000000 would still fit a 32-bit int,
    // yet the value must be refused.
    bad.push_back(replaced("(Ang):\t40", "(Ang):\t2100000000"));

    const Project original = oneBarrierProject();
    for (std::size_t k = 0; k < bad.size(); ++k) {
        // A fresh copy per case keeps damage from one case out of the next. It differs from the
        // text in fields such as dz, 4e-10 against 2e-10, so values stored before the failure
        // would show.
        Project p = original;
        ProjectCaseStart start;
        EXPECT_FALSE(readProjectText(bad[k], p, start)) << "case " << k;
        EXPECT_FALSE(start.volt || start.energy || start.ep || start.pulseCenter) << k;
        EXPECT_EQ(p.regionCount, original.regionCount) << k;
        expectSameProject(p, original);
        // HasFailure covers the test so far, so the loop stops at the first bad case and prints
        // the start of its text instead of repeating errors for the rest.
        if (HasFailure()) {
            FAIL() << "case " << k << " text: " << bad[k].substr(0, 200);
        }
    }
}

TEST(ProjectFile, MissingFileReadsNothing) {
    Project p = oneBarrierProject();
    ProjectCaseStart start;
    EXPECT_FALSE(readProject("/nonexistent/Untitled", p, start));
    // The count from before the call shows that a failed open did not clear the project.
    EXPECT_EQ(p.regionCount, 5);
}
