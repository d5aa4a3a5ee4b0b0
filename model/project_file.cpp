/*
 * Turns a Project into labelled text and back, converting between the SI units kept in memory and
 * the ångströms, femtoseconds and electronvolts in the file. Saving checks the table sizes,
 * formats the text and hands it to the atomic writer. Loading reads a size-bounded file, then runs
 * one section reader after another over a single word stream, filling a staged copy that replaces
 * the caller's project only if every section succeeds. The labels written are the keywords
 * searched for, so wording and section order must change on both sides together.
 */
#include "model/project_file.h"

#include <cmath>
#include <filesystem>

#include "model/number_text.h"
#include "model/text_file.h"
#include "model/text_limits.h"
#include "model/units.h"
#include "model/word_stream.h"

namespace {

// The largest electron-electron period (in grid steps) a file may give.
constexpr double kMaxEeMultiple = 1e9;

// The reals in the file text are formatted here. kMaxProjectFileBytes allows 13 characters for
// one, so a longer format would need larger row sizes there.
std::string R(double value) {
    return formatReal(value);
}

// Codes 0 and 1 are the ones readPacket restores from the words "Right" and "Left".
void appendDirection(std::string& out, int dir) {
    if (dir == 0) {
        out += "Right\n";
    } else if (dir == 1) {
        out += "Left\n";
    }
}

// Item 9 (and 10): one electron's packet. `sweep` holds the energy text after "E0\t\t".
void appendElectron(std::string& out, int kind, int dir, double centre, double width,
                    const std::string& energyLine) {
    // The energy line is added to the travelling form only, so a localized packet's energy is not
    // saved. Kinds 0 and 1 match those set in readPacket.
    if (kind == 0) {
        out += "\t\tTravelling ";
        appendDirection(out, dir);
        out += "\nz0\t\t" + R(centre * units::kMetresToAngstrom) +
               "\t\t\t\t\t\tWavepacket Center (Ang)";
        out +=
            "\ns0\t\t" + R(width * units::kMetresToAngstrom) + "\t\t\t\t\t\tWavepacket Width (Ang)";
        out += energyLine;
    } else if (kind == 1) {
        out += "\t\tLocalized\n";
        // The localized form reuses two fields: `width` holds the start and `centre` the end. A
        // width of 5e-10 m and a centre of 2e-9 m give z1 = 5 and z2 = 20. readPacket assigns them
        // the same way round.
        out +=
            "\nz1\t\t" + R(width * units::kMetresToAngstrom) + "\t\t\t\t\t\tWavepacket Start (Ang)";
        out +=
            "\nz2\t\t" + R(centre * units::kMetresToAngstrom) + "\t\t\t\t\t\tWavepacket End (Ang)";
    }
}

// Takes joules and serves both the E0 and Ep lines. The bias sweep does not pass through here
// because it is not held in joules.
std::string energySweep(double start, double step, double stop) {
    return R(start * units::kJoulesToEv) + "\t\t" + R(step * units::kJoulesToEv) + "\t\t" +
           R(stop * units::kJoulesToEv);
}

// Rows are numbered from 1 and entry 0 is kept besides, so a count of 3 needs vectors of 4. With
// no regions the two region tables are not checked, as the loops that index them do not run.
bool tablesAgreeWithCount(const Project& p) {
    if (p.regionCount < 0) {
        return false;
    }
    // Widened before the 1 is added, so that the largest int count cannot overflow.
    const auto rows = static_cast<std::size_t>(p.regionCount) + 1;
    if (p.regionCount > 0 && (p.regions.size() != rows || p.strengths.size() != rows)) {
        return false;
    }
    if (p.hasLinear() &&
        (p.linearRows < 0 || p.linear.size() != static_cast<std::size_t>(p.linearRows) + 1)) {
        return false;
    }
    return true;
}

}  // namespace

// Indexes the tables by their counts without checking them, so the sizes must already satisfy
// tablesAgreeWithCount, as writeProject ensures. Lengths, times and packet energies are converted
// here, while region positions, potentials and masses are written as stored.
std::string projectFileText(const Project& p) {
    std::string out;
    out.reserve(4096);
    out += "Project Title:\t\t" + p.title;
    out += "\nProject Note:\t\t" + p.note + "\n\n";
    out +=
        "space\t\t\t" + R(p.dz * units::kMetresToAngstrom) + "\t\t\t\t\t\tSpatial Resolution (Ang)";
    out += "\ntime\t\t\t" + R(p.dt * units::kSecondsToFemtoseconds) +
           "\t\t\t\t\t\tTemporal Resolution (fs)";
    out += "\nvolt\t\t\t" + R(p.voltStart) + "\t\t" + R(p.voltStep) + "\t\t" + R(p.voltStop) +
           "\t\tExternal potential (eV)";
    out += "\nregion\t\t" + formatInt(p.regionCount) + "\t\t\t\t\t\tDistinct regions";
    if (p.problem == ElectronProblem::oneElectron) {
        out += "\n\nProblem: One Electron\n";
    } else if (p.problem == ElectronProblem::twoElectron) {
        out += "\n\nProblem: Two Electron\n";
    }
    out += "\n\nElectron 1:";
    appendElectron(
        out, p.e1Kind, p.e1Dir, p.e1Center, p.e1Width,
        "\nE0\t\t" + energySweep(p.e1EStart, p.e1EStep, p.e1EStop) + "\t\tWavepacket Energy (eV)");
    if (p.problem == ElectronProblem::twoElectron) {
        out += "\n\nElectron 2:";
        appendElectron(out, p.e2Kind, p.e2Dir, p.e2Center, p.e2Width,
                       "\nE0\t\t" + R(p.e2Energy * units::kJoulesToEv) +
                           "\t\t\t\t\t\t\t\tWavepacket Energy (eV)");
        // Stored as a multiple of the grid step but written as a length: a multiple of 3 on a 2 Å
        // grid appears as 6.
        out += "\n\ne-e Voltage Resolution (Ang):\t" +
               R(p.eeMultiple * p.dz * units::kMetresToAngstrom);
        out += "\ndiel\t\t\t\t\t\t" + R(p.diel) + "\t\tDielectric constant";
    }
    out += "\n\nDefault Values: (used in Setting New Quantum Structures)";
    const Defaults& d = p.defaults;
    out += "\n\nBarrier Width (Ang):\t\t" + R(d.barrierWidth);
    out += "\nWell Width (Ang):\t\t\t" + R(d.wellWidth);
    out += "\nWell Depth (eV):\t\t\t" + R(d.wellDepth);
    out += "\nInteraction Strength:\t\t" + R(d.wellStrength);
    out += "\nBarrier Mass (me):\t\t" + R(d.barrierMass);
    out += "\nWell Mass (me):\t\t\t" + R(d.wellMass);
    out += "\nBoundary (Ang):\t\t\t" + R(d.boundary);
    out += "\nTransport (Ang):\t\t\t" + R(d.transport);
    out += "\n\nregion\t\tz\t\t\t\tV(eV)\t\t\tm\n";
    // The column heading "me" is where readRegions starts its rows. It differs as a word from the
    // "(me):" of the default masses above, so those cannot be taken for it.
    out += "#\t\tAng\t\tStart\t\tStep\t\tEnd\t\tme\n\n";
    for (int j = 1; j <= p.regionCount; ++j) {
        const Region& r = p.regions[j];
        // The longest row has 8 digits, five reals of 13 characters, six pairs of tabs and CR LF:
        // 8 + 65 + 12 + 2 = 87 bytes, the figure in kMaxProjectFileBytes. Another column would
        // change both that sum and readRegions.
        out += formatInt(j) + "\t\t" + R(r.z) + "\t\t" + R(r.vStart) + "\t\t" + R(r.vStep) +
               "\t\t" + R(r.vStop) + "\t\t" + R(r.mass) + "\t\t\n";
    }
    if (p.interaction == Interaction::phonon) {
        out += "\n\nInteraction:\tPhonon";
        out += "\n\nEp\t\t" + energySweep(p.epStart, p.epStep, p.epStop) + "\t\tPhonon Energy (eV)";
        out += "\nTemp\t\t\t\t\t\t\t" + R(p.temperature) + "\t\t\tTemperature(K)";
    } else if (p.interaction == Interaction::photon) {
        out += "\n\nInteraction:\tPhoton";
        out += "\n\nEp\t\t" + energySweep(p.epStart, p.epStep, p.epStop) + "\t\tPhoton Energy (eV)";
        out += "\nvol\t\t\t\t\t\t" + R(p.cubeLength) + "\t\tInteraction length (Ang)";
        out += "\ndiel\t\t\t\t\t\t" + R(p.diel) + "\t\tDielectric constant";
    }
    out += "\n\nTemporal:";
    // The width alone decides the form: a positive one is saved with its centre sweep, while zero
    // means continuous and drops the sweep.
    if (p.pulseWidth > 0) {
        out += "\tPulsed\n\n";
        out += "Center\t\t" + R(p.pulseCenterStart) + "\t\t" + R(p.pulseCenterStep) + "\t\t" +
               R(p.pulseCenterStop) + "\t\tPulse Center (fs)\n";
        out += "Width\t\t\t\t\t\t" + R(p.pulseWidth) + "\t\tPulse Width (fs)\n";
    } else if (p.pulseWidth == 0) {
        out += "\tContinuous\n";
    }
    out += "\n\nregion\t\tz\t\t\t\tInteraction\n";
    // This heading ends in "Stop" where the region table has "End", which gives readStrengths a
    // keyword of its own.
    out += "#\t\tAng\t\tStart\t\tStep\t\tStop\n\n";
    for (int j = 1; j <= p.regionCount; ++j) {
        const RegionStrength& s = p.strengths[j];
        out += formatInt(j) + "\t\t" + R(p.regions[j].z) + "\t\t" + R(s.start) + "\t\t" +
               R(s.step) + "\t\t" + R(s.stop) + "\t\t\n";
    }
    out += "\nLinear Potential:";
    if (p.hasLinear()) {
        out += "\tYes\t\t" + formatInt(p.linearRows) + " Rows\n";
        // Row 1 starts where row 0 (the boundary) ends; a table without rows has only row 0.
        out += "\nBoundary Length: " + R(p.linearRows > 0 ? p.linear[1].zStart : p.linear[0].zEnd);
        out += "\nBoundary Mass: " + R(p.boundaryMass * units::kKilogramsToElectronMasses);
        out += "\nLeft Side Voltage: " + R(p.leftVolt);
        out += "\nRight Side Voltage: " + R(p.rightVolt) + "\n\n";
        for (int m = 1; m <= p.linearRows; ++m) {
            const LinearRow& row = p.linear[m];
            // Only the end of each row is written, since its start is the end of the row before.
            // At most this takes 8 + 65 + 10 + 2 = 85 bytes, as kMaxProjectFileBytes counts it.
            out += formatInt(m) + "\t\t" + R(row.zEnd) + "\t\t" + R(row.vStart) + "\t\t" +
                   R(row.vEnd) + "\t\t" + R(row.mass) + "\t\t" + R(row.strength) + "\n";
        }
    } else {
        out += "\tNo\n";
    }
    return out;
}

bool writeProject(const Project& project, const std::string& path) {
    // Checked before formatting, because projectFileText would otherwise index past a table
    // shorter than its count.
    if (!tablesAgreeWithCount(project)) {
        return false;
    }
    return writeTextFileAtomically(path, projectFileText(project));
}

namespace {

// The reading procedure over a copy of the project; any failed read aborts the whole read.
class ProjectReader {
  public:
    // The project and case start are held by reference and filled as the reading goes, so a failed
    // run leaves them partly changed. Both must outlive the reader and should be staging copies,
    // as in readProjectText.
    ProjectReader(const std::string& text, Project& p, ProjectCaseStart& c)
        : in_(text), p_(p), c_(c) {}

    // The order is that of the file, and the first failure stops the chain. Later steps also need
    // earlier results: readElectron2 uses the problem kind and grid step, the table readers use
    // the region count, and readLinear uses the grid step.
    bool run() {
        return readHeader() && readElectron1() && readElectron2() && readDefaults() &&
               readRegions() && readInteraction() && readTemporal() && readStrengths() &&
               readLinear();
    }

  private:
    bool real(double& v) { return in_.readReal(v); }
    bool word() { return in_.readWord(); }
    // Tests the word last read without moving on, so several alternatives can be tried after one
    // word().
    bool is(const char* k) const { return in_.lastWord() == k; }
    bool skip(const char* k) { return in_.skipTo(k); }
    // Bounds the count before a loop runs on it: 0 to kMaxProjectRows inclusive is accepted.
    bool rowCount(int& count) {
        return in_.readInt(count) && count >= 0 && count <= kMaxProjectRows;
    }

    bool readHeader() {
        // The title line and the note line are free text: each is taken as a whole line, so
        // that a keyword inside them ("Note:", "space", ...) does not move the reading on.
        if (!word()) {
            return false;
        }
        if (is("Project") && word() && is("Title:")) {
            in_.readRestOfLine();
        }
        if (!skip("Note:")) {
            return false;
        }
        p_.note = in_.readRestOfLine();
        if (!skip("space")) {
            return false;
        }
        double v = 0;
        if (!real(v)) {
            return false;
        }
        // Resolutions must be positive; a file with others cannot be calculated.
        p_.dz = v * units::kAngstromToMetres;
        // Written as "not greater than zero" so that a NaN is refused along with zero and negative
        // steps. readElectron2 later divides by this value.
        if (!(p_.dz > 0) || !skip("time") || !real(v)) {
            return false;
        }
        p_.dt = v * units::kFemtosecondsToSeconds;
        if (!(p_.dt > 0)) {
            return false;
        }
        if (!skip("volt") || !real(p_.voltStart) || !real(p_.voltStep) || !real(p_.voltStop)) {
            return false;
        }
        // The run starts at the first value of each sweep; energy, Ep and pulse centre are handled
        // likewise.
        c_.volt = p_.voltStart;
        if (!skip("region") || !rowCount(p_.regionCount)) {
            return false;
        }
        if (!skip("Problem:") || !word()) {
            return false;
        }
        if (is("One")) {
            p_.problem = ElectronProblem::oneElectron;
        } else if (is("Two")) {
            p_.problem = ElectronProblem::twoElectron;
        }
        return true;
    }

    // Steps shared by both electrons; `energy` reads the travelling form's energy values.
    template <typename ReadEnergy>
    bool readPacket(int& kind, int& dir, double& centre, double& width, ReadEnergy energy) {
        // The first word selects the form. `energy` is called only for a travelling packet, once
        // "E0" is found, and reads three values for electron 1 but one for electron 2. A localized
        // packet leaves the direction and energy as they were.
        if (!word()) {
            return false;
        }
        double v = 0;
        if (is("Travelling")) {
            kind = 0;
            if (!word()) {
                return false;
            }
            if (is("Right")) {
                dir = 0;
            } else if (is("Left")) {
                dir = 1;
            }
            if (!skip("z0") || !real(v)) {
                return false;
            }
            centre = v * units::kAngstromToMetres;
            if (!skip("s0") || !real(v)) {
                return false;
            }
            width = v * units::kAngstromToMetres;
            return skip("E0") && energy();
        }
        if (is("Localized")) {
            kind = 1;
            if (!skip("z1") || !real(v)) {
                return false;
            }
            // Start goes to `width` and end to `centre`, matching appendElectron.
            width = v * units::kAngstromToMetres;
            if (!skip("z2") || !real(v)) {
                return false;
            }
            centre = v * units::kAngstromToMetres;
        }
        return true;
    }

    bool readElectron1() {
        if (!skip("1:")) {
            return false;
        }
        return readPacket(p_.e1Kind, p_.e1Dir, p_.e1Center, p_.e1Width, [this] {
            // The three values are read into locals first, so the sweep is stored only when it is
            // complete.
            double a = 0, b = 0, c = 0;
            if (!real(a) || !real(b) || !real(c)) {
                return false;
            }
            p_.e1EStart = a * units::kEvToJoules;
            p_.e1EStep = b * units::kEvToJoules;
            p_.e1EStop = c * units::kEvToJoules;
            c_.energy = p_.e1EStart;
            return true;
        });
    }

    bool readElectron2() {
        // A one-electron file has no such section, and searching for "2:" would run through the
        // rest of the text and fail.
        if (p_.problem != ElectronProblem::twoElectron) {
            return true;
        }
        if (!skip("2:")) {
            return false;
        }
        const bool packet = readPacket(p_.e2Kind, p_.e2Dir, p_.e2Center, p_.e2Width, [this] {
            double a = 0;
            if (!real(a)) {
                return false;
            }
            p_.e2Energy = a * units::kEvToJoules;
            return true;
        });
        int n = 0;
        // "(Ang):" with its colon is the e-e resolution label; the packet lines end in "(Ang)"
        // without one. It has to be consumed here, since readDefaults begins by searching for the
        // same word.
        if (!packet || !skip("(Ang):") || !in_.readInt(n)) {
            return false;
        }
        // Turns the length back into whole grid steps, dropping any fraction: 5 Å on a 2 Å grid is
        // 2.5, stored as 2.
        const double multiple = std::trunc(n * units::kAngstromToMetres / p_.dz);
        // Converting a double outside the range of int is undefined, and 1e9 lies well within a
        // 32-bit int. The negated test also refuses a NaN.
        if (!(std::fabs(multiple) <= kMaxEeMultiple)) {
            return false;
        }
        p_.eeMultiple = static_cast<int>(multiple);
        return skip("diel") && real(p_.diel);
    }

    bool readDefaults() {
        Defaults& d = p_.defaults;
        // The pairs must stay in file order: "(Ang):" ends four of the labels and "(me):" two, so
        // only position tells which field a value belongs to.
        const std::pair<const char*, double*> fields[] = {
            {"(Ang):", &d.barrierWidth},    {"(Ang):", &d.wellWidth},  {"(eV):", &d.wellDepth},
            {"Strength:", &d.wellStrength}, {"(me):", &d.barrierMass}, {"(me):", &d.wellMass},
            {"(Ang):", &d.boundary},        {"(Ang):", &d.transport},
        };
        for (const auto& [keyword, field] : fields) {
            // The extra word moves into the next label ("Well" after the barrier width), so a
            // following search for the same keyword starts beyond the one just used.
            if (!skip(keyword) || !real(*field) || !word()) {
                return false;
            }
        }
        return true;
    }

    bool readRegions() {
        if (!skip("me")) {
            return false;
        }
        // The table grows with the rows actually read, so a count the file does not hold
        // costs no memory.
        p_.regions.assign(1, Region{});
        for (int j = 1; j <= p_.regionCount; ++j) {
            int number = 0;
            Region r;
            // The row number is read to keep in step with the columns but is not compared with
            // `j`; a row's place in the file decides its index.
            if (!in_.readInt(number) || !real(r.z) || !real(r.vStart) || !real(r.vStep) ||
                !real(r.vStop) || !real(r.mass)) {
                return false;
            }
            p_.regions.push_back(r);
        }
        return true;
    }

    bool readEpSweep() {
        double a = 0, b = 0, c = 0;
        if (!skip("Ep") || !real(a) || !real(b) || !real(c)) {
            return false;
        }
        p_.epStart = a * units::kEvToJoules;
        p_.epStep = b * units::kEvToJoules;
        p_.epStop = c * units::kEvToJoules;
        c_.ep = p_.epStart;
        return true;
    }

    bool readInteraction() {
        // A project with no scattering source chosen has no interaction section; stop the
        // search at the next section so that such a file reads back.
        if (!is("Interaction:")) {
            do {
                if (!word()) {
                    return false;
                }
            } while (!is("Interaction:") && !is("Temporal:"));
            // "Temporal:" is left as the last word read, because readTemporal looks for it next.
            // Reading on here would lose that heading.
            if (is("Temporal:")) {
                return true;
            }
        }
        if (!word()) {
            return false;
        }
        if (is("Phonon")) {
            p_.interaction = Interaction::phonon;
            return readEpSweep() && skip("Temp") && real(p_.temperature);
        }
        if (is("Photon")) {
            p_.interaction = Interaction::photon;
            // This is the field the two-electron section also fills; in a file with both, the
            // later value read here stands.
            return readEpSweep() && skip("vol") && real(p_.cubeLength) && skip("diel") &&
                   real(p_.diel);
        }
        return true;
    }

    bool readTemporal() {
        if (!skip("Temporal:") || !word()) {
            return false;
        }
        if (is("Pulsed")) {
            if (!skip("Center") || !real(p_.pulseCenterStart) || !real(p_.pulseCenterStep) ||
                !real(p_.pulseCenterStop)) {
                return false;
            }
            c_.pulseCenter = p_.pulseCenterStart;
            // A negative width is refused, as the photon dialog refuses it: the file could not
            // be saved back with its pulse sweep.
            return skip("Width") && real(p_.pulseWidth) && p_.pulseWidth >= 0;
        }
        if (is("Continuous")) {
            // A zero width is what projectFileText takes as continuous. The centre sweep is reset
            // to the single point 1, so no sweep from the previous project remains.
            p_.pulseWidth = 0;
            p_.pulseCenterStart = p_.pulseCenterStep = p_.pulseCenterStop = 1;
            c_.pulseCenter = 1.0;
        }
        return true;
    }

    bool readStrengths() {
        if (!skip("Stop")) {
            return false;
        }
        p_.strengths.assign(1, RegionStrength{});
        for (int j = 1; j <= p_.regionCount; ++j) {
            int number = 0;
            double position = 0;
            RegionStrength s;
            // The position repeats the region table's and is read only to reach the strengths;
            // regions[j].z keeps the value from the first table.
            if (!in_.readInt(number) || !real(position) || !real(s.start) || !real(s.step) ||
                !real(s.stop)) {
                return false;
            }
            p_.strengths.push_back(s);
        }
        return true;
    }

    bool readLinear() {
        if (!skip("Potential:") || !word()) {
            return false;
        }
        if (is("No")) {
            p_.structureKind = StructureForm::regionTable;
            return true;
        }
        if (!is("Yes")) {
            return true;
        }
        p_.structureKind = StructureForm::piecewiseLinear;
        if (!rowCount(p_.linearRows)) {
            return false;
        }
        // Row 0 stands for the boundary and supplies only its end, from which row 1 starts.
        p_.linear.assign(1, LinearRow{});
        double mass = 0;
        if (!skip("Length:") || !real(p_.linear[0].zEnd) || !skip("Mass:") || !real(mass)) {
            return false;
        }
        p_.boundaryMass = mass * units::kElectronMassesToKilograms;
        // Both side voltages are labelled "Voltage:". The word read between them steps into the
        // "Right" label, so the second search finds the second voltage.
        if (!skip("Voltage:") || !real(p_.leftVolt) || !word() || !skip("Voltage:") ||
            !real(p_.rightVolt)) {
            return false;
        }
        for (int m = 1; m <= p_.linearRows; ++m) {
            double number = 0;
            LinearRow row;
            if (!real(number)) {
                return false;
            }
            // Starts are not in the rows, so each is taken from the row before; this is why rows
            // must be appended in file order.
            row.zStart = p_.linear[m - 1].zEnd;
            if (!real(row.zEnd) || !real(row.vStart) || !real(row.vEnd) || !real(row.mass) ||
                !real(row.strength)) {
                return false;
            }
            // A sloping row is cut into pieces one grid step long, a flat one stays whole. On a 1
            // Å grid, a row from 10 to 15 Å gets a piece length of 1 if its ends differ in
            // potential and 5 if they are equal.
            row.pieceLength =
                row.vStart != row.vEnd ? p_.dz * units::kMetresToAngstrom : row.zEnd - row.zStart;
            p_.linear.push_back(row);
        }
        return true;
    }

    WordStream in_;
    Project& p_;
    ProjectCaseStart& c_;
};

}  // namespace

Status readProjectText(const std::string& text, Project& project, ProjectCaseStart& caseStart) {
    // Starting from the current project means that what the file does not set, such as the title,
    // keeps its present value.
    Project staged = project;
    ProjectCaseStart stagedStart;
    ProjectReader reader(text, staged, stagedStart);
    if (!reader.run()) {
        return Status::refused(kProjectNotReadable);
    }
    project = std::move(staged);
    // Only values the file supplied are passed on. With a localized electron 1, for example, no
    // energy is read and the caller's starting energy stays.
    if (stagedStart.volt) {
        caseStart.volt = stagedStart.volt;
    }
    if (stagedStart.energy) {
        caseStart.energy = stagedStart.energy;
    }
    if (stagedStart.ep) {
        caseStart.ep = stagedStart.ep;
    }
    if (stagedStart.pulseCenter) {
        caseStart.pulseCenter = stagedStart.pulseCenter;
    }
    return Status::success();
}

// The bound is 8192 + 10,000,000 × 244 = 2,440,008,192 bytes. Raising the row limit or a row size
// far enough stops the build here, before it passes the general limit used by readWholeFile.
static_assert(kMaxProjectFileBytes <= kLargestFileWritten);

std::string ProjectFileWhat() {
    return "a project file (" + formatInt(kMaxProjectRows) + " rows in each table)";
}

namespace {

std::string FailedReadText(FileFailure failure) {
    switch (failure) {
        case FileFailure::Missing:
            return kNoSuchFile;
        case FileFailure::Folder:
            return "is a folder, not a project file";
        case FileFailure::CannotOpen:
            return "cannot open this file for reading";
        // These two share the general wording after the switch, which also gives the function a
        // result for a value with no case.
        case FileFailure::None:
        case FileFailure::ReadError:
            break;
    }
    return "cannot be read";
}

}  // namespace

Status readProject(const std::string& path, Project& project, ProjectCaseStart& caseStart) {
    std::string text;
    FileFailure failure = FileFailure::None;
    const FileRead read = readFileWithin(path, kMaxProjectFileBytes, text, failure);
    if (read == FileRead::Failed) {
        return Status::refused(FailedReadText(failure));
    }
    // What remains is a refusal by kind or size, where no read error is recorded in `failure`. A
    // pipe gives "not a regular file (a device, a pipe or a socket); not read".
    if (read != FileRead::Done) {
        return Status::refused(FileRefusalText(read, kMaxProjectFileBytes, ProjectFileWhat()) +
                               "; not read");
    }
    return readProjectText(text, project, caseStart);
}

std::string titleFromFileName(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    // Only the last extension goes: "run.v2.prj" gives "run.v2". A name that is nothing but an
    // extension, ".prj", gives an empty title.
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name.erase(dot);
    }
    return cutToTextLimit(name);
}
