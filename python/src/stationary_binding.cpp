// project.transmission, project.levels and project.packet_transmission: the stationary values
// zelmora-cli transmission writes, as arrays, at the energies Python asks for.

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <cmath>
#include <optional>

#include "batch/summary.h"
#include "bindings.h"
#include "engine/case_table.h"
#include "engine/grid.h"
#include "engine/packet_band.h"
#include "engine/run_case.h"
#include "engine/transmission.h"
#include "engine/transmission_curves.h"
#include "model/units.h"

namespace {

// A session whose lattice the stationary calculation may use; with `bias` the bias sweep is
// that one value.
std::unique_ptr<Session> StationarySession(PyProject project, std::optional<double> bias) {
    // The project arrives by value, so setting a bias changes this call's copy and the caller's
    // project keeps its sweep. Start and stop become the same voltage with a nonzero step, so a
    // bias of 0.2 leaves the sweep 0.2 to 0.2. The case start gets the same voltage. NaN and
    // infinity are refused first.
    if (bias) {
        if (!std::isfinite(*bias)) {
            throw py::value_error("bias: a finite number of volts");
        }
        Project& p = project.source.project;
        p.voltStart = p.voltStop = *bias;
        p.voltStep = 1;
        project.source.caseStart.volt = *bias;
    }
    // Opened only after the bias is in place, because the session is made from the project as it
    // stands here.
    std::unique_ptr<Session> s = OpenPySession(project);
    if (EngineStatus status = CheckCaseInput(s->project, s->run); !status) {
        throw CommandError(status.message);
    }
    return s;
}

// The exclusive upper limit, in eV, for the energies callers may ask for. It is taken from the
// lattice of the session's current run state, seen from the incident side.
double BandTopEv(Session& s) {
    return BandTopPacketEnergy(LatticeOfCase(s.project, s.run, IncidentSideOf(s.project))) *
           units::kJoulesToEv;
}

void Visit(Session& s, const CombinationVisit& visit) {
    if (EngineStatus status =
            ForEachPotentialCombination(s.project, s.run, IncidentSideOf(s.project), visit);
        !status) {
        throw CommandError(status.message);
    }
}

// The five arrays run in parallel, with one entry per energy within each visited combination.
// Energies 0.1 and 0.2 over two combinations give energy_eV as 0.1, 0.2, 0.1, 0.2. An empty energy
// list passes the check and gives empty arrays.
py::dict Transmission(const PyProject& project, const std::vector<double>& energiesEv,
                      std::optional<double> bias) {
    std::unique_ptr<Session> s = StationarySession(project, bias);
    const double bandTop = BandTopEv(*s);
    for (double e : energiesEv) {
        // Written as negated comparisons so that NaN is refused too. Zero is accepted, the band
        // top itself is not.
        if (!(e >= 0) || !(e < bandTop)) {
            throw py::value_error(
                "energies: at this spatial resolution waves travel only from 0 "
                "to below " +
                std::to_string(bandTop) + " eV");
        }
    }
    std::vector<double> energy, volt, t, r;
    std::vector<int> combination;
    Visit(*s, [&](double v, int c, const StationaryLattice& lattice) {
        for (double e : energiesEv) {
            const Scattering sc = ScatterAt(lattice, e * units::kEvToJoules);
            energy.push_back(e);
            volt.push_back(v);
            combination.push_back(c);
            t.push_back(sc.transmission);
            r.push_back(sc.reflection);
        }
        return true;
    });
    py::dict out;
    // Without a base object, array_t copies the data, so the arrays outlive these local vectors.
    out["energy_eV"] = py::array_t<double>(energy.size(), energy.data());
    out["bias_V"] = py::array_t<double>(volt.size(), volt.data());
    out["potential_index"] = py::array_t<int>(combination.size(), combination.data());
    out["transmission"] = py::array_t<double>(t.size(), t.data());
    out["reflection"] = py::array_t<double>(r.size(), r.data());
    return out;
}

// Each row holds bias (V), potential index, level energy (eV), width (eV), lifetime (fs) and peak
// transmission.
std::vector<std::tuple<double, int, double, double, double, double>> Levels(
    const PyProject& project, double fromEv, double toEv, int points, std::optional<double> bias) {
    std::unique_ptr<Session> s = StationarySession(project, bias);
    // Requires 0 <= from < to < band top; the negations also turn away NaN.
    if (points < 2 || !(toEv > fromEv) || !(fromEv >= 0) || !(toEv < BandTopEv(*s))) {
        throw py::value_error(
            "levels: from 0 up, to above from and below the band top, at least 2 points");
    }
    std::vector<std::tuple<double, int, double, double, double, double>> rows;
    Visit(*s, [&](double v, int c, const StationaryLattice& lattice) {
        for (const ResonanceLevel& level :
             FindLevels(lattice, fromEv * units::kEvToJoules, toEv * units::kEvToJoules, points)) {
            // The lifetime is hbar over the width, both in SI units, then converted to fs: a width
            // of 1 meV gives about 658 fs.
            rows.emplace_back(v, c, level.energy * units::kJoulesToEv,
                              level.width * units::kJoulesToEv,
                              constants::kHbar / level.width * units::kSecondsToFemtosecondsExact,
                              level.peakTransmission);
        }
        return true;
    });
    return rows;
}

// One row per case, in the order the cases are enumerated: case number, the summary values in
// display units, then the packet's transmission.
std::vector<std::tuple<int, double, double, double, double, int, int, double>> PacketRows(
    const PyProject& project) {
    std::unique_ptr<Session> session = StationarySession(project, std::nullopt);
    Session& s = *session;
    Project& p = s.project;
    RunState& run = s.run;
    if (p.e1Kind != 0) {
        throw CommandError(
            "--packet needs a travelling packet; electron 1 of this project is localized");
    }
    if (EngineStatus status = CheckPacketEnergies(p, run); !status) {
        throw CommandError(status.message);
    }
    FillCaseWeights(p, run);
    const std::vector<CaseValues> cases = EnumerateCases(p, run);
    std::vector<std::tuple<int, double, double, double, double, int, int, double>> rows;
    const IncidentSide side = IncidentSideOf(p);
    for (const CaseValues& c : cases) {
        // All cases share one run state, so a case's values must go in before its number,
        // potential, summary row and lattice are taken from it. If a potential fails, the
        // exception discards the rows already gathered.
        ApplyCaseValues(c, run);
        const int number = ComputeCaseIndex(p, run);
        if (EngineStatus status = BuildPotential(p, run); !status) {
            throw CommandError(status.message);
        }
        const SummaryRow row = SummaryRowOf(run);
        rows.emplace_back(
            number, row.energyEv, row.biasV, row.bosonEnergyEv, row.pulseCenterFs,
            row.potentialIndex, row.strengthIndex,
            PacketTransmission(LatticeOfCase(p, run, side), run.energy, p.e1Width, p.dz));
    }
    return rows;
}

}  // namespace

// The argument is named from_ because from is a Python keyword. Leaving bias as None keeps the
// project's own sweep.
void RegisterStationary(py::module_& m) {
    m.def("transmission", &Transmission, py::arg("project"), py::arg("energies"),
          py::arg("bias") = py::none());
    m.def("levels", &Levels, py::arg("project"), py::arg("from_"), py::arg("to"), py::arg("points"),
          py::arg("bias") = py::none());
    m.def("packet_rows", &PacketRows, py::arg("project"));
}
