// project.iv: the current–voltage curves and their peaks, as zelmora-cli iv computes and writes
// them, read back from its files.

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <optional>
#include <tuple>

#include "bindings.h"
#include "cli_call.h"
#include "formats/iv_csv.h"
#include "model/project_file.h"
#include "model/text_file.h"

namespace {

// Turns a false from readWholeFile, which also covers a file that is not regular or is too large,
// into a CommandError that names the path.
std::string ReadOutput(const std::string& path) {
    std::string text;
    if (!readWholeFile(path, text)) {
        throw CommandError(path + ": cannot read what zelmora-cli iv wrote");
    }
    return text;
}

// Runs one iv command on a scratch copy of the project and gathers its two result files into
// columns. The project itself is not changed. The scratch folder goes on return or on a throw, so
// everything must be read into memory before that.
py::dict CurrentVoltage(const PyProject& project,
                        std::optional<std::tuple<double, double, int>> bias,
                        std::optional<double> temperature, std::optional<double> fermi,
                        std::optional<double> doping) {
    // The command reads the project's file: the project is written as its file holds it, under
    // its own name, so that every message names it as the command line would.
    ScratchFolder scratch;
    const std::string path = scratch.file(titleFromFileName(project.source.path) + ".prj");
    if (!writeProject(project.source.project, path)) {
        throw CommandError(path + ": cannot write the project file");
    }
    const std::string curvePath = scratch.file("iv.csv");
    std::vector<std::string> args{"iv", path, "--out", curvePath};
    // The tuple (0, 0.5, 11) becomes --bias 0:0.5:11. An argument left None is not passed at all,
    // while an explicit 0 is.
    if (bias) {
        args.insert(args.end(), {"--bias", ArgumentOf(std::get<0>(*bias)) + ":" +
                                               ArgumentOf(std::get<1>(*bias)) + ":" +
                                               std::to_string(std::get<2>(*bias))});
    }
    const auto option = [&](const char* name, const std::optional<double>& v) {
        if (v) {
            args.insert(args.end(), {name, ArgumentOf(*v)});
        }
    };
    option("--temperature", temperature);
    option("--fermi", fermi);
    option("--doping", doping);
    // A failed command throws here, so the files below are read only after a success. Its printed
    // output is dropped.
    CallCli(args);

    std::vector<CurrentVoltageCurve> curves;
    std::vector<PeakValley> peaks;
    if (const Status read = ParseCurrentVoltageCurves(ReadOutput(curvePath), curves); !read) {
        throw CommandError(read.message);
    }
    // The path of the peak file is worked out from the same curve and project paths the command
    // was given.
    if (const Status read =
            ParsePeakValleys(ReadOutput(PeakValleyPathBeside(curvePath, path)), peaks);
        !read) {
        throw CommandError(read.message);
    }
    std::vector<double> volt, current;
    std::vector<int> combination;
    // Lays the curves end to end, repeating each curve's index for every bias point: two curves of
    // three points with indices 1 and 2 give 1,1,1,2,2,2. The columns line up only while a curve
    // holds as many currents as biases.
    for (const CurrentVoltageCurve& curve : curves) {
        volt.insert(volt.end(), curve.biasVolt.begin(), curve.biasVolt.end());
        current.insert(current.end(), curve.currentDensity.begin(), curve.currentDensity.end());
        combination.insert(combination.end(), curve.biasVolt.size(), curve.potentialIndex);
    }
    std::vector<std::tuple<int, double, double, double, double, double>> peakRows;
    for (const PeakValley& p : peaks) {
        peakRows.emplace_back(p.potentialIndex, p.peakVolt, p.peakCurrentDensity, p.valleyVolt,
                              p.valleyCurrentDensity, p.peakToValley);
    }
    py::dict out;
    // Without a base object array_t copies the data, so the arrays outlive these vectors.
    out["bias_V"] = py::array_t<double>(volt.size(), volt.data());
    out["potential_index"] = py::array_t<int>(combination.size(), combination.data());
    out["current_density_A_per_cm2"] = py::array_t<double>(current.size(), current.data());
    out["peaks"] = peakRows;
    return out;
}

}  // namespace

// The None defaults arrive in CurrentVoltage as empty optionals.
void RegisterCurrentVoltage(py::module_& m) {
    m.def("iv", &CurrentVoltage, py::arg("project"), py::arg("bias") = py::none(),
          py::arg("temperature") = py::none(), py::arg("fermi") = py::none(),
          py::arg("doping") = py::none());
}
