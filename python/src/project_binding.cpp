// zelmora.Project's settings: opening, making and saving projects, and every setting read in the
// units a user types and written through the setup dialogs' own checks.

#include <pybind11/stl.h>

#include <cmath>
#include <functional>
#include <optional>
#include <tuple>

#include "batch/batch_dialogs.h"
#include "batch/setup_session.h"
#include "bindings.h"
#include "cli_call.h"
#include "engine/case_table.h"
#include "engine/project_report.h"
#include "engine/run/structure_refresh.h"
#include "model/units.h"
#include "setup/bias_resolution_defaults.h"
#include "setup/interaction_setup.h"
#include "setup/region_table_editor.h"
#include "setup/wavepacket_setup.h"

namespace {

using units::kAngstromToMetres;
using units::kEvToJoules;
using units::kJoulesToEv;
using units::kMetresToAngstrom;

using Triple = std::tuple<double, double, double>;

// The setup dialogs answered from Python: each edit changes the values a dialog shows, every
// other dialog is confirmed as shown, and every message is kept.
class EditDialogs : public BatchDialogs {
  public:
    // A function left empty confirms its dialog as shown. The setters fill these with lambdas that
    // refer to their own arguments, so they may be called only while the setter's Edit is running.
    std::function<void(TravelingPacketValues&)> traveling;
    std::function<void(AppliedVoltageValues&)> voltage;
    std::function<void(ResolutionValues&)> resolutionEdit;
    std::function<void(PhononValues&)> phononEdit;
    std::function<void(PhotonValues&)> photonEdit;
    // Empty keeps the count the dialog shows.
    std::optional<int> regionCountAnswer;
    std::vector<Region> regionRows;  // 1-based, as the project holds them

    std::optional<TravelingPacketValues> travelingPacket(const TravelingPacketValues& s) override {
        return edited(s, traveling);
    }
    std::optional<AppliedVoltageValues> appliedVoltage(const AppliedVoltageValues& s) override {
        return edited(s, voltage);
    }
    std::optional<ResolutionValues> resolution(const ResolutionValues& s) override {
        return edited(s, resolutionEdit);
    }
    std::optional<PhononValues> phonon(const PhononValues& s) override {
        return edited(s, phononEdit);
    }
    std::optional<PhotonValues> photon(const PhotonValues& s) override {
        return edited(s, photonEdit);
    }
    std::optional<RegionCountValues> regionCount(const RegionCountValues& s) override {
        RegionCountValues v = s;
        v.count = regionCountAnswer.value_or(v.count);
        return v;
    }
    // Rows are matched by their region number, not by their place on the page, so the table may
    // spread over several pages. With three regions regionRows has four entries: rows 1 to 3 are
    // replaced, while a row numbered 0 or 4 goes back as shown.
    std::optional<RegionPageValues> regionPage(const RegionPageValues& s) override {
        RegionPageValues v = s;
        for (RegionPageRow& row : v.rows) {
            if (row.region > 0 && static_cast<std::size_t>(row.region) < regionRows.size()) {
                const Region& r = regionRows[static_cast<std::size_t>(row.region)];
                row = {row.region, r.z, r.vStart, r.vStep, r.vStop, r.mass};
            }
        }
        return v;
    }

  private:
    // Edits a copy of the shown values and hands it back. The result is never empty, so no dialog
    // is answered as cancelled.
    template <class Values>
    static std::optional<Values> edited(const Values& shown,
                                        const std::function<void(Values&)>& edit) {
        Values v = shown;
        if (edit) {
            edit(v);
        }
        return v;
    }
};

// The project opened as the desktop holds it, with the setup commands' context over it.
struct EditSession {
    // The engine and the setup context are built over the members declared before them, so the
    // order of the members matters. Both callbacks capture `this`, so a session must stay where it
    // was built: a copy's callbacks would still work on the first object.
    explicit EditSession(const PyProject& p)
        : engine(project, run, documents, dialogs),
          setup{project, run, dialogs, [this] { refresh = RefreshEntireStructure(engine); },
                [this] {
                    GraphCommandContext commands = GraphCommands(engine);
                    CloseAllGraphs(commands, run.drawEnabled);
                }} {
        AdoptProjectSource(p.source, project, run);
        // Set after the source is adopted, so the title follows the path whatever the source
        // carried. Commit passes it on to the project.
        project.title = titleFromFileName(p.source.path);
    }
    Project project;
    RunState run;
    DocumentList documents;
    EditDialogs dialogs;
    EngineContext engine;
    // The outcome of the latest refresh, stored by the first callback in `setup` and read by Edit
    // once the command has returned.
    EngineStatus refresh;
    SetupContext setup;
};

// The project as its file holds it: the text written and read back over the edited settings
// (those the file does not carry stay as edited).
void Commit(PyProject& p, const Project& edited) {
    // Everything is assembled in a local source and moved into `p` at the end, so a text that does
    // not read back leaves `p` whole.
    ProjectSource read;
    read.path = p.source.path;
    read.project = edited;
    // Writing and reading back rounds the settings as the file does, so a value given with more
    // digits can come back slightly different from the getter.
    if (!readProjectText(projectFileText(edited), read.project, read.caseStart)) {
        throw CommandError("the edited project does not read back from its file text");
    }
    // Taken from the edited project again, so the title does not depend on what reading the text
    // left there.
    read.project.title = edited.title;
    p.source = std::move(read);
}

// One setup command on a copy of the project: a message of its dialogs or a refusal of the
// refresh raises ValueError with that text and leaves the project as it was.
void Edit(PyProject& p, const std::function<void(EditDialogs&)>& answer,
          const std::function<void(SetupContext&)>& command) {
    // The session works on its own project, taken from `p`; nothing reaches `p` before Commit.
    EditSession s(p);
    // The project is built first, as it stands, so a project that cannot be built is reported
    // before any edit is tried.
    if (EngineStatus built = BuildOpenedProject(s.engine); !built) {
        throw py::value_error(built.message);
    }
    // Drops what building the project may have reported, so that only messages of this edit can
    // refuse it.
    s.dialogs.messages.clear();
    answer(s.dialogs);
    command(s.setup);
    // Any message counts as a refusal. It is tested before the refresh, so a value turned down by
    // a dialog is reported in the dialog's own words and not by a later consequence.
    if (!s.dialogs.messages.empty()) {
        throw py::value_error(s.dialogs.firstMessage());
    }
    if (!s.refresh) {
        throw py::value_error(s.refresh.message);
    }
    // The only step that changes `p`; every throw above leaves the project as it was.
    Commit(p, s.project);
}

// Python floats can be NaN or infinite. Ordered comparisons with NaN are false, so a range check
// can let it through; the values are therefore tested before they reach a dialog.
void CheckFinite(std::initializer_list<double> values, const char* what) {
    for (double v : values) {
        if (!std::isfinite(v)) {
            throw py::value_error(std::string(what) + ": every value must be a finite number");
        }
    }
}

// `path` is the file read and `givenPath` the name the project keeps. They differ for a project
// made in a scratch folder, which is soon removed: that project keeps a bare name and `saved`
// stays false.
PyProject ReadPyProject(const std::string& path, const std::string& givenPath, bool saved) {
    PyProject p;
    if (const Status read = ReadProjectSource(path, p.source); !read) {
        throw CommandError(read.message);
    }
    p.source.path = givenPath;
    p.saved = saved;
    p.source.project.title = titleFromFileName(givenPath);
    // The session is dropped at once; it is opened only for the error it throws when the project
    // cannot be opened.
    OpenPySession(p);  // refuses what a run or `info` would refuse on opening
    return p;
}

// A project `zelmora-cli new` or `import` writes, read back from a scratch file named for it.
PyProject MadeProject(std::vector<std::string> args, const std::string& name) {
    // The folder lives until the return expression has read the file back. The scratch file bears
    // the project's name, so that messages naming the file show it.
    ScratchFolder scratch;
    const std::string file = scratch.file(name + ".prj");
    // The output path goes last, after the options, so callers pass the arguments without it. The
    // import below needs another order and does not come through here.
    args.push_back(file);
    CallCli(args);
    return ReadPyProject(file, name + ".prj", false);
}

// Scales start, step and stop alike. A scale of 1 hands on values already held in the unit shown.
Triple SweepOf(double start, double step, double stop, double scale) {
    return {start * scale, step * scale, stop * scale};
}

// The counterpart of the direction setter, which stores 0 for "right" and 1 for "left"; any number
// other than 0 reads as "left".
std::string Direction(int dir) {
    return dir == 0 ? "right" : "left";
}

}  // namespace

void RegisterProject(py::module_& m) {
    // The static functions return new projects. An existing one is changed by _adopt, which
    // overwrites its source and saved flag with another's, by save, and by the setters, which all
    // go through Edit and so either take effect completely or raise.
    py::class_<PyProject>(m, "ProjectCore")
        .def(py::init<>())
        .def("_adopt", [](PyProject& p, const PyProject& other) { p = other; })
        .def_static(
            "open", [](const std::string& path) { return ReadPyProject(path, path, true); },
            py::arg("path"))
        .def_static(
            "new",
            [](const std::string& layout, int count,
               std::optional<std::tuple<double, double>> energy, std::optional<Triple> bias,
               std::optional<double> dz, std::optional<double> dt) {
                // A count of 2 is passed as LAYOUT:2 and an energy of (0.25, 0.5) as --energy
                // 0.25:0.5. What is left None is not passed, so the command decides it.
                std::vector<std::string> args{"new", layout + ":" + std::to_string(count)};
                if (energy) {
                    args.push_back("--energy");
                    args.push_back(ArgumentOf(std::get<0>(*energy)) + ":" +
                                   ArgumentOf(std::get<1>(*energy)));
                }
                if (bias) {
                    args.push_back("--bias");
                    args.push_back(ArgumentOf(std::get<0>(*bias)) + ":" +
                                   ArgumentOf(std::get<1>(*bias)) + ":" +
                                   ArgumentOf(std::get<2>(*bias)));
                }
                if (dz) {
                    args.insert(args.end(), {"--dz", ArgumentOf(*dz)});
                }
                if (dt) {
                    args.insert(args.end(), {"--dt", ArgumentOf(*dt)});
                }
                // The layout also names the scratch file, so the new project is titled after it.
                return MadeProject(args, layout);
            },
            py::arg("layout"), py::arg("count") = 1, py::arg("energy") = py::none(),
            py::arg("bias") = py::none(), py::arg("dz") = py::none(), py::arg("dt") = py::none())
        .def_static(
            "import_table",
            [](const std::string& path, std::optional<double> boundaryLength,
               std::optional<double> mass, std::optional<double> leftVolt,
               std::optional<double> rightVolt, std::optional<double> strength) {
                std::vector<std::string> args{"import", path};
                // Tests whether a value was given, not whether it is zero: 0 is passed on, None is
                // not.
                const auto option = [&](const char* name, const std::optional<double>& v) {
                    if (v) {
                        args.insert(args.end(), {name, ArgumentOf(*v)});
                    }
                };
                option("--boundary-length", boundaryLength);
                option("--mass", mass);
                option("--left-volt", leftVolt);
                option("--right-volt", rightVolt);
                option("--strength", strength);
                // zelmora-cli import TABLE OUT [options]
                ScratchFolder scratch;
                const std::string name = titleFromFileName(path);
                const std::string file = scratch.file(name + ".prj");
                // The words "import" and the table path hold positions 0 and 1, so inserting at 2
                // puts the output right after the table and before the options, as in import TABLE
                // OUT --mass 0.5.
                args.insert(args.begin() + 2, file);
                CallCli(args);
                return ReadPyProject(file, name + ".prj", false);
            },
            py::arg("path"), py::arg("boundary_length") = py::none(), py::arg("mass") = py::none(),
            py::arg("left_voltage") = py::none(), py::arg("right_voltage") = py::none(),
            py::arg("strength") = py::none())
        .def("save",
             [](PyProject& p, const std::string& path) {
                 // Saving works on a copy, so a failed save leaves the title, the path and the
                 // saved flag as they were.
                 Project project = p.source.project;
                 if (const Status saved = SaveProjectAs(project, path); !saved) {
                     throw CommandError(saved.message);
                 }
                 // Only the title is taken back from the copy; any other change made to it while
                 // saving is dropped.
                 p.source.project.title = project.title;
                 p.source.path = path;
                 p.saved = true;
             })
        .def(
            "info",
            [](const PyProject& p) {
                // Each call opens a session of its own and drops it afterwards, so the report
                // reflects the project's present settings and changes nothing in it.
                auto s = OpenPySession(p);
                return ProjectReportLines(s->project, s->run);
            },
            "The Project Information lines, as zelmora-cli info prints them.")
        .def("case_rows",
             [](const PyProject& p) {
                 auto s = OpenPySession(p);
                 FillCaseWeights(s->project, s->run);
                 const std::vector<CaseValues> cases = EnumerateCases(s->project, s->run);
                 // An empty list is how too many cases show here, so it becomes an error and not
                 // an empty result.
                 if (cases.empty()) {
                     throw CommandError("the sweeps make more than " + std::to_string(kMaxCases) +
                                        " cases");
                 }
                 std::vector<std::tuple<int, double, double, double, double, int, int>> rows;
                 rows.reserve(cases.size());
                 for (const CaseValues& c : cases) {
                     // Puts the case into the run state, from which the next line works out its
                     // number. In the other order each row would carry the number of the case
                     // before it.
                     ApplyCaseValues(c, s->run);
                     const int number = ComputeCaseIndex(s->project, s->run);
                     // The two energies are held in joules and turned into eV; the voltage and the
                     // pulse centre are passed as held.
                     rows.emplace_back(number, c.energy * kJoulesToEv, c.volt, c.ep * kJoulesToEv,
                                       c.pulseCenter, c.potentialIndex, c.strengthIndex);
                 }
                 return rows;
             })
        .def_property_readonly("title", [](const PyProject& p) { return p.source.project.title; })
        .def_property_readonly("note", [](const PyProject& p) { return p.source.project.note; })
        .def_property_readonly("path",
                               [](const PyProject& p) -> std::optional<std::string> {
                                   // A project not saved still has a name in source.path, such as
                                   // "<title>.prj". Python gets None for it, so that the name is
                                   // not taken for a file that exists.
                                   if (!p.saved) {
                                       return std::nullopt;
                                   }
                                   return p.source.path;
                               })
        .def_property(
            "dz", [](const PyProject& p) { return p.source.project.dz * kMetresToAngstrom; },
            [](PyProject& p, double dz) {
                // The value is in Å, the dialog's unit, while the project holds metres; the getter
                // converts back.
                CheckFinite({dz}, "dz");
                Edit(
                    p,
                    [&](EditDialogs& d) {
                        d.resolutionEdit = [&](ResolutionValues& v) { v.dzAng = dz; };
                    },
                    SetResolution);
            })
        .def_property(
            "dt",
            [](const PyProject& p) { return p.source.project.dt * units::kSecondsToFemtoseconds; },
            [](PyProject& p, double dt) {
                // The value is in femtoseconds. The getter's factor is the largest double below
                // 1e15, so compare the result with a tolerance, not for equality.
                CheckFinite({dt}, "dt");
                Edit(
                    p,
                    [&](EditDialogs& d) {
                        // Only the time step is changed; dz goes back to the resolution dialog as
                        // it was shown.
                        d.resolutionEdit = [&](ResolutionValues& v) { v.dtFs = dt; };
                    },
                    SetResolution);
            })
        .def_property(
            "energy",
            [](const PyProject& p) {
                const Project& q = p.source.project;
                return SweepOf(q.e1EStart, q.e1EStep, q.e1EStop, kJoulesToEv);
            },
            [](PyProject& p, const Triple& e) {
                // All three numbers are tested before a session is built, so a bad one costs no
                // rebuild.
                CheckFinite({std::get<0>(e), std::get<1>(e), std::get<2>(e)}, "energy");
                Edit(
                    p,
                    [&](EditDialogs& d) {
                        d.traveling = [&](TravelingPacketValues& v) {
                            // Assigned in the tuple's order: (0.1, 0.05, 0.3) starts at 0.1, steps
                            // by 0.05 and stops at 0.3 eV. The three change in one edit, so the
                            // dialog never sees a new start with an old stop.
                            std::tie(v.eStartEv, v.eStepEv, v.eStopEv) = e;
                        };
                    },
                    SetTravelingPacket);
            })
        .def_property(
            "packet_center",
            [](const PyProject& p) { return p.source.project.e1Center * kMetresToAngstrom; },
            [](PyProject& p, double z) {
                // Each assignment is a whole edit with its own rebuild. When centre and width both
                // change, the first one must be accepted with the old value of the other still in
                // place.
                CheckFinite({z}, "packet_center");
                Edit(
                    p,
                    [&](EditDialogs& d) {
                        d.traveling = [&](TravelingPacketValues& v) { v.centerAng = z; };
                    },
                    SetTravelingPacket);
            })
        .def_property(
            "packet_width",
            [](const PyProject& p) { return p.source.project.e1Width * kMetresToAngstrom; },
            [](PyProject& p, double w) {
                CheckFinite({w}, "packet_width");
                Edit(
                    p,
                    [&](EditDialogs& d) {
                        // The centre, the energies and the direction go back as shown.
                        d.traveling = [&](TravelingPacketValues& v) { v.widthAng = w; };
                    },
                    SetTravelingPacket);
            })
        .def_property(
            "direction", [](const PyProject& p) { return Direction(p.source.project.e1Dir); },
            [](PyProject& p, const std::string& direction) {
                // The match is exact, so "Right" raises ValueError. Without this test the
                // conversion below would turn any other text into "left".
                if (direction != "right" && direction != "left") {
                    throw py::value_error("direction: \"right\" or \"left\"");
                }
                Edit(
                    p,
                    [&](EditDialogs& d) {
                        d.traveling = [&](TravelingPacketValues& v) {
                            v.direction = direction == "right" ? 0 : 1;
                        };
                    },
                    SetTravelingPacket);
            })
        .def_property_readonly(
            "packet_kind",
            [](const PyProject& p) {
                // Kind 0 is the travelling packet; every other value reads as localized.
                return std::string(p.source.project.e1Kind == 0 ? "travelling" : "localized");
            })
        .def_property(
            "bias",
            [](const PyProject& p) {
                const Project& q = p.source.project;
                // The voltages are held as they are shown, so the scale is 1.
                return SweepOf(q.voltStart, q.voltStep, q.voltStop, 1);
            },
            [](PyProject& p, const Triple& b) {
                CheckFinite({std::get<0>(b), std::get<1>(b), std::get<2>(b)}, "bias");
                Edit(
                    p,
                    [&](EditDialogs& d) {
                        d.voltage = [&](AppliedVoltageValues& v) {
                            // Start, step and stop in volts, replaced together in the order the
                            // getter returns them.
                            std::tie(v.startV, v.stepV, v.stopV) = b;
                        };
                    },
                    SetAppliedVoltage);
            })
        .def_property_readonly(
            "electrons",
            [](const PyProject& p) {
                return p.source.project.problem == ElectronProblem::twoElectron ? 2 : 1;
            })
        .def_property_readonly("interaction",
                               [](const PyProject& p) {
                                   const Interaction i = p.source.project.interaction;
                                   // Anything but phonon and photon reads as "none".
                                   return std::string(i == Interaction::phonon   ? "phonon"
                                                      : i == Interaction::photon ? "photon"
                                                                                 : "none");
                               })
        .def_property_readonly("boson_energy",
                               [](const PyProject& p) {
                                   const Project& q = p.source.project;
                                   // The boson energy is held in joules like the packet energy, so
                                   // it is converted to eV; the pulse and temperature properties
                                   // below return what is held.
                                   return SweepOf(q.epStart, q.epStep, q.epStop, kJoulesToEv);
                               })
        .def_property_readonly("temperature",
                               [](const PyProject& p) { return p.source.project.temperature; })
        .def_property_readonly("pulse_width",
                               [](const PyProject& p) { return p.source.project.pulseWidth; })
        .def_property_readonly("pulse_center",
                               [](const PyProject& p) {
                                   const Project& q = p.source.project;
                                   return SweepOf(q.pulseCenterStart, q.pulseCenterStep,
                                                  q.pulseCenterStop, 1);
                               })
        .def_property_readonly("cube_length",
                               [](const PyProject& p) { return p.source.project.cubeLength; })
        .def_property_readonly("dielectric",
                               [](const PyProject& p) { return p.source.project.diel; })
        .def(
            "set_phonon",
            [](PyProject& p, const Triple& energy, double temperature) {
                // The sweep and the temperature are tested in one call, so the error names the
                // method and not the single argument.
                CheckFinite(
                    {std::get<0>(energy), std::get<1>(energy), std::get<2>(energy), temperature},
                    "set_phonon");
                Edit(
                    p,
                    [&](EditDialogs& d) {
                        d.phononEdit = [&](PhononValues& v) {
                            // The fields not assigned here, the strengths among them, keep what
                            // the dialog showed.
                            std::tie(v.epStartEv, v.epStepEv, v.epStopEv) = energy;
                            v.temperatureK = temperature;
                        };
                    },
                    SetPhononInteraction);
            },
            py::arg("energy"), py::arg("temperature"),
            "Phonon scattering (the Phonon dialog): the phonon energy sweep (start, step, stop) "
            "in eV and the temperature in K; the strengths are kept.")
        .def(
            "set_photon",
            [](PyProject& p, const Triple& energy, const Triple& pulseCenter, double pulseWidth,
               double cubeLength, double dielectric) {
                CheckFinite({std::get<0>(energy), std::get<1>(energy), std::get<2>(energy),
                             std::get<0>(pulseCenter), std::get<1>(pulseCenter),
                             std::get<2>(pulseCenter), pulseWidth, cubeLength, dielectric},
                            "set_photon");
                // All nine numbers go into one edit of one dialog. They are accepted or refused
                // together, and a refusal leaves no project with the new energies and the old
                // pulse.
                Edit(
                    p,
                    [&](EditDialogs& d) {
                        d.photonEdit = [&](PhotonValues& v) {
                            std::tie(v.epStartEv, v.epStepEv, v.epStopEv) = energy;
                            // The pulse centre is taken in femtoseconds, in the same start, step,
                            // stop order as the energy above it.
                            std::tie(v.pulseCenterStartFs, v.pulseCenterStepFs,
                                     v.pulseCenterStopFs) = pulseCenter;
                            v.pulseWidthFs = pulseWidth;
                            v.cubeLengthAng = cubeLength;
                            v.diel = dielectric;
                        };
                    },
                    SetPhotonInteraction);
            },
            py::arg("energy"), py::arg("pulse_center"), py::arg("pulse_width"),
            py::arg("cube_length"), py::arg("dielectric"),
            "Photon scattering (the Photon dialog): the photon energy sweep (eV), the pulse "
            "centre sweep (fs), the pulse width (fs, 0 continuous), the cube length (Å) and the "
            "dielectric constant.")
        .def("region_rows",
             [](const PyProject& p) {
                 const Project& q = p.source.project;
                 std::vector<std::tuple<double, double, double, double, double>> rows;
                 // Regions count from 1, so entry 0 of the vector is left out. The second bound
                 // stops the loop when the vector is shorter than the declared count; the list is
                 // then shorter as well.
                 for (int r = 1;
                      r <= q.regionCount && static_cast<std::size_t>(r) < q.regions.size(); ++r) {
                     const Region& g = q.regions[static_cast<std::size_t>(r)];
                     // The same five columns, in the same order and unscaled, as set_region_rows
                     // takes, so a list read here can be changed and given back.
                     rows.emplace_back(g.z, g.vStart, g.vStep, g.vStop, g.mass);
                 }
                 return rows;
             })
        .def("set_region_rows",
             [](PyProject& p,
                const std::vector<std::tuple<double, double, double, double, double>>& rows) {
                 // Starts with one filler entry so that the first row lands at index 1, where
                 // regionPage looks up region 1. Without it region 1 would get the second row and
                 // the last region would keep its old values.
                 std::vector<Region> table(1);
                 for (const auto& [z, start, step, stop, mass] : rows) {
                     // Rows are tested one by one before the edit starts, so a bad value in the
                     // last row still leaves the project untouched.
                     CheckFinite({z, start, step, stop, mass}, "regions");
                     table.push_back({z, start, step, stop, mass});
                 }
                 Edit(
                     p,
                     [&](EditDialogs& d) {
                         // The new count comes from the number of rows, so the list replaces the
                         // whole table: a shorter list drops regions and a longer one adds them.
                         d.regionCountAnswer = static_cast<int>(rows.size());
                         d.regionRows = table;
                     },
                     [](SetupContext& c) {
                         EditRegionTable(c, RegionCountMode::AskCount);
                         // Edit reads the outcome of the refresh after the command returns, so the
                         // refresh is run as the command's last step. If the table was refused as
                         // well, the dialog's message is the one raised.
                         runRefresh(c);
                     });
             });
}
