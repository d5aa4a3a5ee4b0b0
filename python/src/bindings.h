#pragma once

// The pieces of the zelmora extension module: the project the Python side holds, the errors it
// raises, and one registration function per part of the interface.

#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

#include "batch/session.h"
#include "engine/run/open_project.h"

namespace py = pybind11;

// A project as Python holds it: exactly what its file holds (an edit is written as file text and
// read back, six significant digits), and the path it was opened from or saved to.
struct PyProject {
    ProjectSource source;  // source.path names the file, or "<title>.prj" for a project not saved
    bool saved = false;    // whether source.path is a file this project was read from or written to
};

// The one-line message of a command that failed (the text the command-line program prints after
// its name), raised as zelmora.Error.
class CommandError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A session opened on the project as Open Project opens it, or CommandError with the reason.
std::unique_ptr<Session> OpenPySession(const PyProject& project);

void RegisterProject(py::module_& m);
void RegisterRun(py::module_& m);
void RegisterPropagation(py::module_& m);
void RegisterStationary(py::module_& m);
void RegisterCurrentVoltage(py::module_& m);
