/*
 * Computes current-voltage curves for a project and writes two files, the curves and their peaks
 * and valleys, then prints the peaks as a table. Control runs straight down through checks that
 * each end the command with one message: paths, reading, opening, case input, options, and the
 * size of the result. The computation starts after all of these have passed. Notes that do not
 * stop the command go to `err`, and results go to `out`.
 */
#include "batch/iv_command.h"

#include <cstdio>

#include "batch/output_paths.h"
#include "batch/session.h"
#include "batch/stationary_note.h"
#include "engine/current_voltage.h"
#include "engine/run_case.h"
#include "engine/transmission_curves.h"
#include "model/number_text.h"
#include "model/text_file.h"
#include "model/units.h"

namespace {

// The most rows of the curve file.
constexpr long long kMaxRows = 10'000'000;

int fail(std::ostream& err, const std::string& message) {
    err << "zelmora-cli: " << message << "\n";
    return 1;
}

// The options of the command line over the project's defaults, checked.
bool chooseOptions(const CliCurrentVoltage& c, const Project& p, CurrentVoltageOptions& o,
                   std::string& error) {
    // Starts from the project's own values, so an option left out keeps its default.
    o = DefaultCurrentVoltageOptions(p);
    // The parser sets the three bias fields together, so the other two may be read once `fromV` is
    // there.
    if (c.fromV) {
        o.biasFromV = *c.fromV;
        o.biasToV = *c.toV;
        o.biasPoints = *c.points;
        if (o.biasPoints < 1 || o.biasPoints > 1'000'000) {
            error = "--bias: POINTS must be from 1 to 1000000";
            return false;
        }
        // With several points TO must be strictly higher; with one point both ends must be equal.
        // "0:0.5:51" and "0.2:0.2:1" pass, "0.5:0:51" does not. Both forms also refuse a NaN, as
        // its comparisons fail.
        if (o.biasPoints > 1 ? !(o.biasToV > o.biasFromV) : o.biasToV != o.biasFromV) {
            error = "--bias: TO must lie above FROM (or equal it with 1 point)";
            return false;
        }
    }
    if (c.temperatureK) {
        // Written as a negation so that a NaN is refused as well; zero is allowed here, unlike for
        // the doping below.
        if (!(*c.temperatureK >= 0)) {
            error = "--temperature must not be negative";
            return false;
        }
        o.temperatureK = *c.temperatureK;
    }
    if (c.fermiEv) {
        o.fermiEv = *c.fermiEv;
    }
    if (c.dopingPerCm3) {
        if (!(*c.dopingPerCm3 > 0)) {
            error = "--doping must be above 0";
            return false;
        }
        o.dopingPerCm3 = *c.dopingPerCm3;
    }
    return true;
}

}  // namespace

// Each row pads its cells to the heading's columns: "potential_index" with its two spaces takes 17
// places, as does a 16-wide cell and the space after it. A change to a width needs the same change
// in the heading. Without rows the heading alone is returned.
std::string PeakValleyTable(const std::vector<PeakValley>& rows) {
    std::string text =
        "  potential_index  peak_V        peak_A_per_cm2  valley_V      valley_A_per_cm2  "
        "peak_to_valley\n";
    char line[256];
    for (const PeakValley& r : rows) {
        // The temporary strings live until the call ends, so their `c_str()` pointers stay valid;
        // a line longer than the buffer would be cut, not overrun it.
        std::snprintf(line, sizeof line, "  %-16d %-13s %-15s %-13s %-17s %s\n", r.potentialIndex,
                      formatRealToDigits(r.peakVolt, 7).c_str(),
                      formatRealToDigits(r.peakCurrentDensity, 7).c_str(),
                      formatRealToDigits(r.valleyVolt, 7).c_str(),
                      formatRealToDigits(r.valleyCurrentDensity, 7).c_str(),
                      formatRealToDigits(r.peakToValley, 4).c_str());
        text += line;
    }
    return text;
}

int CurrentVoltageCommand(const CliCurrentVoltage& c, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::string curvePath = c.out.empty() ? DefaultCurrentVoltagePath(c.project) : c.out;
    // The second path follows from the first, so both are known and can be compared with the
    // project before anything is read.
    const std::string peaksPath = PeakValleyPathBeside(curvePath, c.project);
    if (const Status apart = CheckOutputsApart(
            {{"project", c.project}}, {{"curve file", curvePath}, {"peaks file", peaksPath}});
        !apart) {
        return fail(err, apart.message);
    }
    ProjectSource source;
    if (const Status read = ReadProjectSource(c.project, source); !read) {
        return fail(err, read.message);
    }
    Session s(source, "");
    if (const Status opened = OpenSession(s); !opened) {
        return fail(err, opened.message);
    }
    const Project& p = s.project;
    if (EngineStatus status = CheckCaseInput(p, s.run); !status) {
        return fail(err, status.message);
    }
    CurrentVoltageOptions options;
    if (!chooseOptions(c, p, options, error)) {
        return fail(err, error);
    }
    const long long curves = PotentialCombinationCount(p, s.run);
    // Each curve has one row per bias. 10 curves of 1000000 points just reach the limit and pass;
    // 20 curves of 600000 make 12000000 rows and are refused before any computing.
    if (curves * options.biasPoints > kMaxRows) {
        return fail(err, "the potential sweeps make " + formatInt(curves) + " curves; with " +
                             formatInt(options.biasPoints) + " biases that is more than " +
                             formatInt(kMaxRows) + " rows");
    }
    NoteLeftOutOfStationary(p, err);

    CurrentVoltageSet set;
    if (EngineStatus status = ComputeCurrentVoltage(p, options, set); !status) {
        return fail(err, status.message);
    }
    // A note, not a failure: the curves are still written.
    if (set.cutAtBandTop) {
        err << "zelmora-cli: note: the integral ends at the band top, " << formatReal(set.bandTopEv)
            << " eV above the emitter's band edge (waves travel only below it at this spatial "
               "resolution)\n";
    }
    // Both texts are built before the first write. The files are written in this order, so if the
    // peaks file fails, the curve file is already there.
    for (const auto& [path, text] : {std::pair{curvePath, CurrentVoltageText(set.curves)},
                                     std::pair{peaksPath, PeakValleyText(set.peaks)}}) {
        if (const Status written = WriteCommandOutput(path, text, out); !written) {
            return fail(err, written.message);
        }
    }
    out << "peaks and valleys (Fermi level " << formatReal(set.fermiEv)
        << " eV above the emitter's band edge, " << formatReal(set.temperatureK) << " K):\n";
    // A curve without a peak and valley is a valid result: the command still returns 0, and the
    // peaks file has been written.
    if (set.peaks.empty()) {
        out << "  no peak followed by a valley on the curve\n";
    } else {
        out << PeakValleyTable(set.peaks);
    }
    return 0;
}
