// project.propagate and project.grid: one case stepped on a thread of its own, handing every
// `every`-th state (and the last) to Python as a NumPy array, and the case's grid and profile.

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <complex>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "batch/case_runner.h"
#include "bindings.h"
#include "engine/run_case.h"
#include "model/units.h"

namespace {

using Complex = std::complex<double>;

// Case `number` of the session's project made ready to step, as a run starts it: its values,
// potential and packets.
void StartCase(Session& s, int number) {
    CasePlan plan;
    if (const Status planned = PlanCases(s, number, number, plan); !planned) {
        throw CommandError(planned.message);
    }
    const std::size_t k = plan.selected.front();
    EngineStatus status = StartCaseAfresh(s.context, plan.cases[k]);
    if (status) {
        status = BeginOneCase(s.context, plan.cases, k);
    }
    if (!status) {
        throw CommandError("case " + std::to_string(number) + ": " + status.message);
    }
}

// One state handed over: the time after the step and the amplitudes of both electrons.
struct Snapshot {
    double timeFs = 0;
    std::vector<Complex> psi1;
    std::vector<Complex> psi2;
};

// Steps a case on its own thread. It runs ahead of the reader by at most kAhead states and waits
// there, so that the propagation overlaps with what Python does with the states it has.
class Propagation {
  public:
    static constexpr std::size_t kAhead = 8;

    Propagation(const PyProject& project, int caseNumber, int every)
        : session_(OpenPySession(project)), every_(every) {
        if (every < 1) {
            throw py::value_error("every: a whole number of at least 1");
        }
        Session& s = *session_;
        StartCase(s, caseNumber);
        if (EngineStatus status = CheckCaseInput(s.project, s.run); !status) {
            throw CommandError(status.message);
        }
        points_ = s.run.gridPoints;
        twoElectrons_ = s.project.problem == ElectronProblem::twoElectron;
        dtFs_ = s.project.dt * units::kSecondsToFemtoseconds;
        push(0);  // the state the case starts from
        worker_ = std::thread([this] { work(); });
    }

    ~Propagation() { close(); }

    // Ends the stepping (also in the middle of the case) and waits for the thread.
    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
            session_->run.stopped = 1;
        }
        changed_.notify_all();
        if (worker_.joinable()) {
            py::gil_scoped_release unlocked;
            worker_.join();
        }
    }

    // The next state, or StopIteration after the last.
    py::tuple next() {
        Snapshot snapshot;
        {
            py::gil_scoped_release unlocked;
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !ready_.empty() || finished_; });
            if (ready_.empty()) {
                if (!failure_.empty()) {
                    throw CommandError(failure_);
                }
                throw py::stop_iteration();
            }
            snapshot = std::move(ready_.front());
            ready_.pop_front();
        }
        changed_.notify_all();
        py::tuple state = py::make_tuple(snapshot.timeFs, amplitudes(snapshot));
        std::lock_guard lock(mutex_);
        spare_.push_back(std::move(snapshot));  // its storage serves a later state
        return state;
    }

  private:
    // psi as a (3, N) array, or (2, 3, N) with two electrons: channel c of point i (1-based) is
    // entry 3(i − 1) + c + 1 of the engine's array.
    py::array_t<Complex> amplitudes(const Snapshot& snapshot) const {
        const auto n = static_cast<py::ssize_t>(points_);
        const py::ssize_t electrons = twoElectrons_ ? 2 : 1;
        py::array_t<Complex> array = twoElectrons_
                                         ? py::array_t<Complex>({electrons, py::ssize_t{3}, n})
                                         : py::array_t<Complex>({py::ssize_t{3}, n});
        Complex* out = array.mutable_data();
        for (py::ssize_t e = 0; e < electrons; ++e) {
            const std::vector<Complex>& psi = e == 0 ? snapshot.psi1 : snapshot.psi2;
            for (py::ssize_t c = 0; c < 3; ++c) {
                Complex* row = out + (e * 3 + c) * n;
                for (py::ssize_t i = 0; i < n; ++i) {
                    row[i] = psi[static_cast<std::size_t>(3 * i + c + 1)];
                }
            }
        }
        return array;
    }

    // Queues the current state as the one after `steps` steps; waits while the reader is behind.
    // Returns false when the reader has closed the propagation.
    bool push(int steps) {
        const RunState& run = session_->run;
        Snapshot snapshot{steps * dtFs_, run.psi1,
                          twoElectrons_ ? run.psi2 : std::vector<Complex>{}};
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return ready_.size() < kAhead || closed_; });
        if (closed_) {
            return false;
        }
        ready_.push_back(std::move(snapshot));
        lock.unlock();
        changed_.notify_all();
        return true;
    }

    void work() {
        Session& s = *session_;
        const EngineStatus status = RunCase(s.project, s.run, [this, &s] {
            const int n = s.run.step;
            const bool last =
                CaseEndsAfterStep(s.run, s.run.solver.watchLeft, s.run.solver.watchRight, n);
            if ((last || (n + 1) % every_ == 0) && !push(n + 1)) {
                s.run.stopped = 1;
            }
        });
        std::lock_guard lock(mutex_);
        if (!status) {
            failure_ = status.message;
        }
        finished_ = true;
        changed_.notify_all();
    }

    std::unique_ptr<Session> session_;
    int every_ = 1;
    int points_ = 0;
    bool twoElectrons_ = false;
    double dtFs_ = 0;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Snapshot> ready_;
    std::vector<Snapshot> spare_;  // states Python has taken, kept for their storage
    bool closed_ = false;
    bool finished_ = false;
    std::string failure_;
};

// z (Å) of every point, the potential (eV) and the effective mass (me) of the case.
py::tuple Grid(const PyProject& project, int caseNumber) {
    std::unique_ptr<Session> session = OpenPySession(project);
    Session& s = *session;
    StartCase(s, caseNumber);
    const RunState& run = s.run;
    const int n = run.gridPoints;
    py::array_t<double> z(n);
    py::array_t<double> v(n);
    py::array_t<double> mass(n);
    const double dzAng = s.project.dz * units::kMetresToAngstrom;
    const double boundaryMass = s.project.boundaryMass / units::kElectronMassesToKilograms;
    for (int i = 1; i <= n; ++i) {
        const auto k = static_cast<py::ssize_t>(i - 1);
        z.mutable_at(k) = (i - 1) * dzAng;
        v.mutable_at(k) = run.potential[static_cast<std::size_t>(i)] * units::kJoulesToEv;
        const bool transport = i >= run.transportFirst && i <= run.transportLast;
        mass.mutable_at(k) =
            transport ? run.transportMass[static_cast<std::size_t>(i - run.transportFirst + 1)] /
                            units::kElectronMassesToKilograms
                      : boundaryMass;
    }
    return py::make_tuple(z, v, mass);
}

}  // namespace

void RegisterPropagation(py::module_& m) {
    py::class_<Propagation>(m, "Propagation")
        .def(py::init<const PyProject&, int, int>(), py::arg("project"), py::arg("case"),
             py::arg("every"))
        .def("__iter__", [](Propagation& p) -> Propagation& { return p; })
        .def("__next__", &Propagation::next)
        .def("close", &Propagation::close);
    m.def("grid", &Grid, py::arg("project"), py::arg("case") = 1);
}
