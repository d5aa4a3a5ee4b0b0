/*
 * Computes transmission and reflection against energy for each bias and potential combination of a
 * project, with optional tables of resonance levels and of packet transmission per case.
 * TransmissionCommand first settles the output paths, opens a session and checks the input, then
 * has chooseRange fix the energies shared by all curves. The curves and levels are gathered in
 * memory and written only when every value is finite. The packet part comes last, because it steps
 * the shared run state through the cases. A failure gives one line on `err` and status 1.
 */
#include "batch/transmission_command.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "batch/levels_table.h"
#include "batch/output_paths.h"
#include "batch/session.h"
#include "batch/stationary_note.h"
#include "batch/summary.h"
#include "engine/case_table.h"
#include "engine/grid.h"
#include "engine/packet_band.h"
#include "engine/run_case.h"
#include "engine/transmission.h"
#include "engine/transmission_batch.h"
#include "engine/transmission_curves.h"
#include "formats/levels_csv.h"
#include "formats/packet_csv.h"
#include "formats/transmission_csv.h"
#include "model/number_text.h"
#include "model/text_file.h"
#include "model/units.h"

namespace {

// The most energies of one curve, and of all curves together.
constexpr int kMaxPoints = 1'000'000;
// Checked against curves times points before any curve is computed, since all rows are held in
// memory until they are written.
constexpr long long kMaxRows = 10'000'000;
constexpr int kDefaultPoints = 1000;

int fail(std::ostream& err, const std::string& message) {
    err << "zelmora-cli: " << message << "\n";
    return 1;
}

// The range asked for, checked against the band of the lattice; or the project's energy sweep
// (0 to twice the energy when the sweep has a single value), ended below the band top as the
// desktop's window ends it, with a note.
bool chooseRange(const CliTransmission& o, const Project& p, double bandTopEv, CurveEnergies& range,
                 std::ostream& err, std::string& error) {
    // The parser sets FROM, TO and POINTS together, so testing fromEv alone tells whether --energy
    // was given.
    if (!o.fromEv) {
        range = ProjectEnergyRange(p, kDefaultPoints);
        // Written as a negated comparison so that a NaN is refused as well.
        if (!(range.toEv > 0)) {
            error = "the project's packet energy is 0; give the range with --energy FROM:TO:POINTS";
            return false;
        }
        if (EndRangeBelowBandTop(range, bandTopEv)) {
            // Cutting the end can leave nothing when the sweep starts at or above the band top, so
            // the order of the ends is tested again.
            if (!(range.toEv > range.fromEv)) {
                error = "at this spatial resolution waves travel only below " +
                        formatReal(bandTopEv) + " eV, below the project's packet energies";
                return false;
            }
            err << "zelmora-cli: note: the range ends at the band top, " << formatReal(range.toEv)
                << " eV (waves travel only below " << formatReal(bandTopEv)
                << " eV at this spatial resolution)\n";
        }
        return true;
    }
    // Reading the optionals is valid here because ParseTransmission accepts --energy only when all
    // three parts were read.
    range = {*o.fromEv, *o.toEv, *o.points};
    if (range.points < 1 || range.points > kMaxPoints) {
        error = "--energy: POINTS must be from 1 to " + formatInt(kMaxPoints);
        return false;
    }
    if (range.fromEv < 0) {
        error = "--energy: energies must not be negative";
        return false;
    }
    // One point needs equal ends and more points need rising ones: 0.2:0.2:1 passes, while
    // 0.1:0.2:1 and 0.2:0.2:5 are refused.
    if (range.points > 1 ? !(range.toEv > range.fromEv) : range.toEv != range.fromEv) {
        error = "--energy: TO must lie above FROM (or equal it with 1 point)";
        return false;
    }
    // The band top itself is refused too; unlike the project's own sweep, a range given by hand is
    // never shortened.
    if (!(range.toEv < bandTopEv)) {
        error = "--energy: at this spatial resolution waves travel only below " +
                formatReal(bandTopEv) + " eV";
        return false;
    }
    return true;
}

// The refusal of a value that came out as no number (or without bound): such a file would be of
// no use, so none is written.
std::string notANumber(const std::string& what, double volt, int combination) {
    // The combination is printed one higher than its index, so index 0 reads as 1.
    return what + " (bias " + formatReal(volt) + " V, potential combination " +
           formatInt(combination + 1) +
           ") is not a number: the masses or potentials of this structure lie too far out of "
           "range for the stationary calculation; check the region table";
}

// False for a NaN or an infinity among the values, so one call can test a whole row.
bool finite(std::initializer_list<double> values) {
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

}  // namespace

int TransmissionCommand(const CliTransmission& o, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::string curvePath = o.out.empty() ? DefaultCurvePath(o.project) : o.out;
    std::vector<CommandFile> outputs = {{"curve file", curvePath}};
    if (o.levels) {
        outputs.push_back({"levels file", BesideCurve(curvePath, o.project, "-levels.csv")});
    }
    if (o.packet) {
        outputs.push_back({"packet file", BesideCurve(curvePath, o.project, "-packet.csv")});
    }
    // The paths are compared before the project is read, so an output that clashes with the
    // project or another output is refused before any work is done.
    if (const Status apart = CheckOutputsApart({{"project", o.project}}, outputs); !apart) {
        return fail(err, apart.message);
    }
    ProjectSource source;
    if (const Status read = ReadProjectSource(o.project, source); !read) {
        return fail(err, read.message);
    }
    Session s(source, "");
    if (const Status opened = OpenSession(s); !opened) {
        return fail(err, opened.message);
    }
    Project& p = s.project;
    RunState& run = s.run;
    // The checks of a run: the grid, the masses, and with --packet the packets of its cases.
    if (EngineStatus status = CheckCaseInput(p, run); !status) {
        return fail(err, status.message);
    }
    if (o.packet && p.e1Kind != 0) {
        return fail(err,
                    "--packet needs a travelling packet; electron 1 of this project is localized");
    }
    // Without --packet the packet energies play no part in the result, so they cannot make the
    // command fail.
    if (EngineStatus status = o.packet ? CheckPacketEnergies(p, run) : EngineStatus::success();
        !status) {
        return fail(err, status.message);
    }
    NoteLeftOutOfStationary(p, err);

    const IncidentSide side = IncidentSideOf(p);
    // The band top is converted to eV because the command line, the range and the messages all use
    // that unit.
    const double bandTopEv = BandTopPacketEnergy(LatticeOfCase(p, run, side)) * units::kJoulesToEv;
    CurveEnergies range;
    if (!chooseRange(o, p, bandTopEv, range, err, error)) {
        return fail(err, error);
    }

    // The count is a long long, so the product below cannot overflow an int. With 1000000 points,
    // 10 curves just fit and 11 are refused.
    const long long curves = PotentialCombinationCount(p, run);
    if (curves * range.points > kMaxRows) {
        return fail(err, "the bias and potential sweeps make " + formatInt(curves) +
                             " curves; with " + formatInt(range.points) +
                             " points that is more than " + formatInt(kMaxRows) + " rows");
    }
    std::vector<TransmissionCurve> curveSet;
    curveSet.reserve(static_cast<std::size_t>(curves));
    std::vector<LevelRow> levels;
    int withoutWidth = 0;
    // The callback can only return false to stop the loop, so the reason travels out through this
    // string.
    std::string unusable;
    const EngineStatus built = ForEachPotentialCombination(
        p, run, side, [&](double volt, int combination, const StationaryLattice& lattice) {
            TransmissionCurve& curve = curveSet.emplace_back();
            curve.biasV = volt;
            curve.potentialIndex = combination;
            const auto points = static_cast<std::size_t>(range.points);
            curve.energyEv.reserve(points);
            curve.transmission.reserve(points);
            curve.reflection.reserve(points);
            std::vector<double> energies(points);
            std::vector<Scattering> scattering(points);
            for (int k = 0; k < range.points; ++k) {
                // Energies go to the solver in joules. The row's eV value comes from the same
                // CurveEnergyAt call below, so the two match without converting back.
                energies[k] = CurveEnergyAt(range, k) * units::kEvToJoules;
            }
            ScatterAtPacketEnergies(lattice, energies, scattering);
            for (int k = 0; k < range.points; ++k) {
                const double ev = CurveEnergyAt(range, k);
                const Scattering& sc = scattering[k];
                // The first bad value ends the whole calculation, so no file is written with a gap
                // in a curve.
                if (!finite({sc.transmission, sc.reflection})) {
                    unusable = notANumber("T or R at " + formatReal(ev) + " eV", volt, combination);
                    return false;
                }
                curve.energyEv.push_back(ev);
                curve.transmission.push_back(sc.transmission);
                curve.reflection.push_back(sc.reflection);
            }
            if (o.levels) {
                int missing = 0;
                // The search covers the same range and number of points as the curve, and reports
                // through `missing` the peaks it could not give a width.
                for (const ResonanceLevel& level :
                     FindLevels(lattice, range.fromEv * units::kEvToJoules,
                                range.toEv * units::kEvToJoules, range.points, &missing)) {
                    const double widthEv = level.width * units::kJoulesToEv;
                    // The lifetime is hbar divided by the width, turned from seconds into
                    // femtoseconds: a width of 1 meV gives about 658 fs. A width of 0 would give
                    // an infinite lifetime, which the test below refuses.
                    const LevelRow row{
                        volt,
                        combination,
                        level.energy * units::kJoulesToEv,
                        widthEv,
                        constants::kHbar / level.width * units::kSecondsToFemtosecondsExact,
                        level.peakTransmission};
                    if (!finite(
                            {row.energyEv, row.widthEv, row.lifetimeFs, row.peakTransmission})) {
                        unusable = notANumber("the level at " + formatReal(row.energyEv) + " eV",
                                              volt, combination);
                        return false;
                    }
                    levels.push_back(row);
                }
                // Summed over all combinations, since the remark under the table is printed once.
                withoutWidth += missing;
            }
            return true;
        });
    if (!built) {
        return fail(err, built.message);
    }
    // Tested apart from `built`, which carries the engine's own refusals.
    if (!unusable.empty()) {
        return fail(err, unusable);
    }

    // The curve file goes first; if a later output fails, the command returns 1 but does not take
    // back what was already written.
    if (const Status written = WriteCommandOutput(curvePath, TransmissionCurvesText(curveSet), out);
        !written) {
        return fail(err, written.message);
    }
    if (o.levels) {
        if (const Status written = WriteCommandOutput(
                BesideCurve(curvePath, o.project, "-levels.csv"), LevelsText(levels), out);
            !written) {
            return fail(err, written.message);
        }
        out << "quasi-bound levels (energy of the peak; width and lifetime of the state):\n";
        if (levels.empty()) {
            out << "  no peak of T with a half-maximum width in the range\n";
        } else {
            out << LevelsTable(levels);
        }
        if (withoutWidth > 0) {
            out << "  (" << withoutWidth
                << " peak(s) whose valleys stay above half their height are not listed)\n";
        }
    }
    if (o.packet) {
        FillCaseWeights(p, run);
        const std::vector<CaseValues> cases = EnumerateCases(p, run);
        // An empty list is treated as too many cases, not as a project with nothing to do.
        if (cases.empty()) {
            return fail(err, "the sweeps make more than " + formatInt(kMaxCases) + " cases");
        }
        std::vector<PacketRow> packetRows;
        for (const CaseValues& c : cases) {
            // The case's values must be in `run` first, because its number, potential, lattice and
            // summary row are all derived from that state.
            ApplyCaseValues(c, run);
            const int number = ComputeCaseIndex(p, run);
            // The potential is rebuilt for each case before the lattice is taken, or the lattice
            // would still describe the previous case's bias and potentials.
            if (EngineStatus status = BuildPotential(p, run); !status) {
                return fail(err, status.message);
            }
            const StationaryLattice lattice = LatticeOfCase(p, run, side);
            SummaryRow caseValues = SummaryRowOf(run);
            // Replaces the index copied from `run` with the number just computed for this case.
            caseValues.caseNumber = number;
            const double transmission = PacketTransmission(lattice, run.energy, p.e1Width, p.dz);
            // A bad case discards all packet rows, but the curve and levels files have been
            // written by then.
            if (!finite({transmission})) {
                return fail(err, notANumber("the packet transmission of case " + formatInt(number),
                                            c.volt, c.potentialIndex));
            }
            packetRows.push_back({caseValues, transmission});
        }
        if (const Status written = WriteCommandOutput(
                BesideCurve(curvePath, o.project, "-packet.csv"), PacketText(packetRows), out);
            !written) {
            return fail(err, written.message);
        }
    }
    return 0;
}
