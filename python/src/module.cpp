// The zelmora._core extension: the project, its runs, its propagation and its stationary
// curves over the same core library as zelmora-cli.

#include "bindings.h"

std::unique_ptr<Session> OpenPySession(const PyProject& project) {
    auto session = std::make_unique<Session>(project.source, "");
    if (const Status opened = OpenSession(*session); !opened) {
        throw CommandError(opened.message);
    }
    return session;
}

PYBIND11_MODULE(_core, m) {
    m.doc() = "Zelmora's core: projects, runs, propagation and stationary transmission.";
    py::register_exception<CommandError>(m, "Error", PyExc_RuntimeError);
    RegisterProject(m);
    RegisterRun(m);
    RegisterPropagation(m);
    RegisterStationary(m);
    RegisterCurrentVoltage(m);
}
