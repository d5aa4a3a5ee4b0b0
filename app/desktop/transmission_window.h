#pragma once

// The "Transmission" window: the stationary transmission T(E) of the current structure, one
// curve per bias and potential combination with its quasi-bound levels, drawn by the same
// routine as zelmora-plot's pictures. It is a window of its own kind, not a graph document: the
// calculation neither counts it among the graph windows nor feeds it, and it is never written
// into a graph or series file.

#include <QMdiSubWindow>
#include <string>

#include "engine/transmission_curves.h"
#include "views/transmission_plot.h"

class CZelApp;
class QCheckBox;
class TransmissionView;

// Energies of each curve, and the most curves one window shows.
inline constexpr int kTransmissionWindowPoints = 1000;
inline constexpr int kTransmissionWindowCurves = 12;

class TransmissionWindow : public QMdiSubWindow {
  public:
    TransmissionWindow();

    // Shows `plot`; the axis stays as the check box says.
    void setPlot(TransmissionPlot plot);
    const TransmissionPlot& plot() const;
    QCheckBox& logAxisBox() const { return *logAxis_; }

    // The project file text of the project the curves were computed from.
    std::string computedFrom;

  private:
    TransmissionView* view_;
    QCheckBox* logAxis_;
};

// The picture of computed curves, titled `title`; the note says when curves were left out or
// the range was ended at the band top.
TransmissionPlot PlotOfCurves(const TransmissionCurveSet& set, const std::string& title);

// A copy of the current project, taken while the calculation's worker is parked (it writes the
// project's boundary mass at each case).
Project CurrentProject(CZelApp& app);

// The project file text the windows of the current structure tell a change by. The writer lays
// out `regionCount` rows of the region and strength tables; Clear Structure removes the tables and
// keeps the count, so a project whose tables disagree with its count is written as one without
// rows (the picture of such a project is empty and names the reason anyway).
std::string ComputedFromText(const Project& project);

// The handler of the command: computes the curves of the current project and shows them in the
// transmission window, opened now or brought up to date and to the front. A structure the engine
// cannot use is refused with its reason.
void OnTransmission(CZelApp& app);

// After every command: an open transmission window whose project has changed since (a setup
// command, Open Project) is computed again, where it stands in the window stack. A structure
// the engine cannot use empties it and names the reason in its note, without a message box.
void RefreshTransmissionWindow(CZelApp& app);
