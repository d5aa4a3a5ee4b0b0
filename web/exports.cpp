// The functions the page's worker calls (ccall). Texts go in and out as C strings; a returned
// text stays valid until the next call.

#include <emscripten/emscripten.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "engine/crank_nicolson.h"
#include "engine/run_state.h"
#include "model/number_text.h"
#include "model/project_file.h"
#include "model/units.h"
#include "web/web_session.h"

namespace {

// Where the series files of the page's runs go.
constexpr const char* kSeriesFolder = "/series";
// Where Save Project writes the file the page then offers for download.
constexpr const char* kSavedFolder = "/saved";

WebSession& Session() {
    static WebSession session(kSeriesFolder);
    return session;
}

std::string returned;

const char* Return(std::string text) {
    returned = std::move(text);
    return returned.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* web_open(const char* path) {
    return Return(OpenWebProject(Session(), path));
}

EMSCRIPTEN_KEEPALIVE void web_new() {
    NewWebProject(Session());
}

EMSCRIPTEN_KEEPALIVE const char* web_lay_out(int well, int count) {
    return Return(LayOutSquare(Session(), well != 0, count));
}

// Rows "z vStart vStep vStop mass" (Å, eV, eV, eV, me), one a line.
EMSCRIPTEN_KEEPALIVE const char* web_set_regions(const char* rows) {
    std::vector<RegionPageRow> table;
    std::istringstream lines(rows);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        RegionPageRow row;
        if (fields >> row.zAng >> row.vStartEv >> row.vStepEv >> row.vStopEv >> row.massMe) {
            row.region = static_cast<int>(table.size()) + 1;
            table.push_back(row);
        } else if (line.find_first_not_of(" \t\r") != std::string::npos) {
            return Return("Row " + std::to_string(table.size() + 1) +
                          " of the region table needs five numbers.");
        }
    }
    return Return(SetRegionTable(Session(), table));
}

// The region table as the form shows it: one row a line, the same five numbers.
EMSCRIPTEN_KEEPALIVE const char* web_regions() {
    const Project& p = Session().project;
    std::string text;
    for (int i = 1; i < static_cast<int>(p.regions.size()); ++i) {
        const Region& r = p.regions[i];
        text += formatReal(r.z) + " " + formatReal(r.vStart) + " " + formatReal(r.vStep) + " " +
                formatReal(r.vStop) + " " + formatReal(r.mass) + "\n";
    }
    return Return(text);
}

// The packet, bias and resolution as their forms show them: "name value" lines (Å, eV, V, fs).
EMSCRIPTEN_KEEPALIVE const char* web_settings() {
    using namespace units;
    const WebSession& s = Session();
    const Project& p = s.project;
    std::string text = "title " + p.title + "\n";
    const auto add = [&](const char* name, double value) {
        text += std::string(name) + " " + formatReal(value) + "\n";
    };
    add("centre", p.e1Center * kMetresToAngstrom);
    add("width", p.e1Width * kMetresToAngstrom);
    add("eStart", p.e1EStart * kJoulesToEv);
    add("eStep", p.e1EStep * kJoulesToEv);
    add("eStop", p.e1EStop * kJoulesToEv);
    add("direction", p.e1Dir);
    add("vStart", p.voltStart);
    add("vStep", p.voltStep);
    add("vStop", p.voltStop);
    add("dz", p.dz * kMetresToAngstrom);
    add("dt", p.dt * kSecondsToFemtoseconds);
    add("points", s.run.gridPoints);
    add("structure", p.hasStructure() ? 1 : 0);
    return Return(text);
}

EMSCRIPTEN_KEEPALIVE const char* web_set_packet(double centreAng, double widthAng, double eStart,
                                                double eStep, double eStop, int direction) {
    return Return(SetPacket(Session(), {centreAng, widthAng, eStart, eStep, eStop, direction}));
}

EMSCRIPTEN_KEEPALIVE const char* web_set_bias(double start, double step, double stop) {
    return Return(SetBias(Session(), {start, step, stop}));
}

EMSCRIPTEN_KEEPALIVE const char* web_set_resolution(double dzAng, double dtFs) {
    return Return(SetResolutionValues(Session(), {dzAng, dtFs}));
}

// Save Project into the page's file system, as the desktop writes the file: "" and the file's
// path on the second line, or the message to show.
EMSCRIPTEN_KEEPALIVE const char* web_save_project() {
    const Project& project = Session().project;
    if (!project.hasStructure()) {
        return Return("The project holds no quantum structure yet: there is nothing to save.");
    }
    const std::string path = std::string(kSavedFolder) + "/" + project.title + ".prj";
    if (!writeProject(project, path)) {
        return Return("The project could not be saved as " + path + ".");
    }
    return Return("\n" + path);
}

EMSCRIPTEN_KEEPALIVE const char* web_start() {
    return Return(StartWebRun(Session()));
}

EMSCRIPTEN_KEEPALIVE const char* web_step(double budgetMs) {
    return Return(StepWebRun(Session(), budgetMs));
}

EMSCRIPTEN_KEEPALIVE void web_quit() {
    QuitWebRun(Session());
}

// 0 idle, 1 running, 2 finished.
EMSCRIPTEN_KEEPALIVE int web_phase() {
    return static_cast<int>(Session().phase);
}

// "case K of N, step S" while running, "N cases run" at the end.
EMSCRIPTEN_KEEPALIVE const char* web_progress() {
    const WebSession& s = Session();
    if (s.phase == WebRunPhase::Finished) {
        return Return(std::to_string(s.cases.size()) +
                      (s.cases.size() == 1 ? " case run" : " cases run"));
    }
    if (s.phase == WebRunPhase::Idle) {
        return Return("");
    }
    return Return("case " + std::to_string(s.nextCase + 1) + " of " +
                  std::to_string(s.cases.size()) + ", step " + std::to_string(s.run.step));
}

// which: 0 the entire structure, 1 the charge graph.
EMSCRIPTEN_KEEPALIVE const char* web_draw(int which, int w, int h) {
    const WebSession& s = Session();
    const CZelDoc* doc = which == 0 ? EntireStructureGraph(s) : ChargeGraph(s);
    return Return(doc ? DrawWebGraph(s, *doc, w, h) : std::string("C\n"));
}

EMSCRIPTEN_KEEPALIVE const char* web_draw_transmission(int w, int h) {
    return Return(DrawWebTransmission(Session(), w, h));
}

// Milliseconds per step of `count` steps of the first case's packet, channel 0 alone as
// step_bench's one_electron measures the native step: the factors set up once, the packet
// advanced in place. A run started afterwards builds its packets afresh.
EMSCRIPTEN_KEEPALIVE double web_bench_step(int count) {
    WebSession& s = Session();
    if (s.phase == WebRunPhase::Running || count < 1) {
        return -1;  // the running case's packet is not the benchmark's to advance
    }
    CaseSteps steps;
    if (!BeginCaseSteps(s.project, s.run, steps)) {
        return -1;
    }
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < count; ++n) {
        CrankNicolsonStep(s.run, s.run.psi1, s.run.solver.sideChannelsZero[0]);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    s.run.stopped = 1;
    return ms / count;
}
}
