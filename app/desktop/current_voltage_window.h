#pragma once

// The "Current–Voltage" window: J(V) of the current structure, one curve per region-potential
// combination with its peaks and valleys marked, drawn by the same routine as zelmora-plot's
// pictures, and the table of the peaks and valleys below it. Like the Transmission window it is a
// window of its own kind, not a graph document: the calculation neither counts it among the
// graph windows nor feeds it, and it is never written into a graph or series file.
//
// The curves are computed on a thread of the window's own from a copy of the project, so that
// the window and the rest of the program stay responsive; the result is shown when it arrives,
// unless the project has changed again in the meantime.

#include <QMdiSubWindow>
#include <string>
#include <thread>

#include "engine/current_voltage.h"
#include "engine/engine_status.h"
#include "model/project.h"
#include "views/iv_plot.h"

class CZelApp;
class CurrentVoltageView;
class QTableWidget;

// The column titles of the peak and valley table.
inline constexpr const char* kPeakTableColumns[] = {
    "potential", "peak (V)", "peak J (A/cm²)", "valley (V)", "valley J (A/cm²)", "peak/valley"};

class CurrentVoltageWindow : public QMdiSubWindow {
  public:
    CurrentVoltageWindow();
    // Waits for a computation under way (a fraction of a second).
    ~CurrentVoltageWindow() override;

    // Starts computing the curves of `project` with its defaults; until they arrive the window
    // keeps its picture and says "computing" on the title line.
    void compute(const Project& project);
    // Whether a computation has not arrived yet.
    bool computing() const { return shown_ != started_; }

    const CurrentVoltagePlot& plot() const;
    QTableWidget& peakTable() const { return *table_; }

    // The project file text of the project the curves are computed from.
    std::string computedFrom;

  private:
    void showResult(int generation, const EngineStatus& status, const CurrentVoltageSet& set,
                    const std::string& title);

    CurrentVoltageView* view_;
    QTableWidget* table_;
    std::thread worker_;
    int started_ = 0;  // computations started, and the one shown last
    int shown_ = 0;
};

// The picture of computed curves, titled `title`; the note says when the integral was ended at
// the band top.
CurrentVoltagePlot PlotOfCurrentVoltage(const CurrentVoltageSet& set, const std::string& title);

// The handler of the command: opens the window, or brings it to the front, and computes the
// current project's curves in it. A structure the engine cannot use is refused with its reason.
void OnCurrentVoltage(CZelApp& app);

// After every command: an open window whose project has changed since (a setup command, Open
// Project) is computed again, where it stands in the window stack. A structure the engine cannot
// use empties it and names the reason in its note, without a message box.
void RefreshCurrentVoltageWindow(CZelApp& app);
