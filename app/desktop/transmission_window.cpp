/*
 * Computes transmission curves from a copy of the current project and shows them in a single
 * reused MDI window. The command and the refresh both take the copy first, turn it into a plot and
 * hand that to the window. The window keeps the project text its curves came from, and the refresh
 * computes again only when that text differs. The check box alone decides the axis, whatever plot
 * is set.
 */
#include "app/desktop/transmission_window.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "app/canvas/qt_canvas.h"
#include "app/desktop/main_frame.h"
#include "app/desktop/program_icons.h"
#include "app/desktop/zel_app.h"
#include "model/number_text.h"
#include "model/project_file.h"

class TransmissionView : public QWidget {
  public:
    explicit TransmissionView(QWidget* parent) : QWidget(parent) {
        // Qt skips erasing the background, so paintEvent must fill the whole area or old pixels
        // would stay.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(200, 150);
    }
    // Changing it repaints nothing; whoever sets it must call update() afterwards.
    TransmissionPlot plot;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        QtCanvas canvas(painter, width(), height());
        DrawTransmissionPlot(plot, canvas);
    }
};

TransmissionWindow::TransmissionWindow() {
    // Closing deletes the window, so it is looked up in the MDI area each time instead of being
    // kept in a pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Transmission");
    setWindowIcon(DocumentIcon());
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    view_ = new TransmissionView(body);
    logAxis_ = new QCheckBox("&Logarithmic T axis", body);
    layout->addWidget(view_, 1);
    layout->addWidget(logAxis_);
    setWidget(body);
    connect(logAxis_, &QCheckBox::toggled, this, [this](bool on) {
        view_->plot.logY = on;
        view_->update();
    });
}

void TransmissionWindow::setPlot(TransmissionPlot plot) {
    // Overrides the plot's own setting, so new curves do not undo the user's choice of axis.
    plot.logY = logAxis_->isChecked();
    view_->plot = std::move(plot);
    view_->update();
}

const TransmissionPlot& TransmissionWindow::plot() const {
    return view_->plot;
}

TransmissionPlot PlotOfCurves(const TransmissionCurveSet& set, const std::string& title) {
    TransmissionPlot plot;
    plot.title = title;
    plot.curves = set.curves;
    std::vector<std::string> notes;
    // With 12 curves out of 20 combinations the note says "the first 12 of 20".
    if (static_cast<int>(set.curves.size()) < set.combinations) {
        notes.push_back("the first " + formatInt(static_cast<long long>(set.curves.size())) +
                        " of " + formatInt(set.combinations));
    }
    if (set.clippedAtBandTop) {
        notes.emplace_back("ended at the band top");
    }
    for (const std::string& note : notes) {
        // The separator goes only between notes: "the first 12 of 20; ended at the band top".
        plot.note += (plot.note.empty() ? "" : "; ") + note;
    }
    return plot;
}

Project CurrentProject(CZelApp& app) {
    // The returned copy is made before the guard is destroyed, so the hold covers all of the
    // copying.
    WorkerHoldGuard held(app.run.gate);
    return app.project;
}

std::string ComputedFromText(const Project& project) {
    // The tables hold one row more than the count: 3 regions need 4 entries. A negative count is
    // taken as 0.
    const auto rows = static_cast<std::size_t>(std::max(project.regionCount, 0)) + 1;
    const bool regionsAgree = project.regionCount <= 0 ||
                              (project.regions.size() == rows && project.strengths.size() == rows);
    const bool linearAgrees =
        !project.hasLinear() ||
        (project.linearRows >= 0 &&
         project.linear.size() == static_cast<std::size_t>(project.linearRows) + 1);
    if (regionsAgree && linearAgrees) {
        return projectFileText(project);
    }
    // Only the part that disagrees is dropped, and from a copy, so changes elsewhere in the
    // project still alter the text.
    Project written = project;
    if (!regionsAgree) {
        written.regionCount = 0;
    }
    if (!linearAgrees) {
        written.linear.clear();
    }
    return projectFileText(written);
}

namespace {

TransmissionWindow* FindTransmissionWindow(QMdiArea& mdi) {
    for (QMdiSubWindow* sub : mdi.subWindowList()) {
        if (auto* found = dynamic_cast<TransmissionWindow*>(sub)) {
            return found;
        }
    }
    return nullptr;
}

// The window's picture of `project`: its curves, or, when the engine refuses the structure, none
// and the reason in the note.
EngineStatus PictureOf(const Project& project, TransmissionPlot& plot) {
    TransmissionCurveSet set;
    EngineStatus status = ComputeTransmissionCurves(project, kTransmissionWindowPoints,
                                                    kTransmissionWindowCurves, set);
    if (status) {
        plot = PlotOfCurves(set, project.title);
    } else {
        // Clears whatever the caller's plot held, so no old curves stand beside the reason.
        plot = {};
        plot.title = project.title;
        plot.note = status.message;
    }
    return status;
}

}  // namespace

void OnTransmission(CZelApp& app) {
    const Project project = CurrentProject(app);
    TransmissionPlot plot;
    // Refused before a window is looked up, so an unusable structure does not open an empty one.
    if (EngineStatus status = PictureOf(project, plot); !status) {
        app.showRefusal(status);
        return;
    }
    QMdiArea& mdi = *app.mainFrame().mdiArea();
    TransmissionWindow* window = FindTransmissionWindow(mdi);
    if (window == nullptr) {
        window = new TransmissionWindow;
        // The MDI area becomes the window's parent and owns it from here on.
        mdi.addSubWindow(window);
        window->resize(560, 400);
    }
    window->setPlot(std::move(plot));
    // Taken from the same copy as the curves, so the refresh that runs after the command finds
    // equal text and does not compute them a second time.
    window->computedFrom = ComputedFromText(project);
    window->show();
    mdi.setActiveSubWindow(window);
}

void RefreshTransmissionWindow(CZelApp& app) {
    TransmissionWindow* window = FindTransmissionWindow(*app.mainFrame().mdiArea());
    if (window == nullptr) {
        return;
    }
    const Project project = CurrentProject(app);
    std::string text = ComputedFromText(project);
    if (text == window->computedFrom) {
        return;
    }
    // Recorded even when the engine then refuses, so a refused structure is not tried again after
    // every command.
    window->computedFrom = std::move(text);
    TransmissionPlot plot;
    // A refusal is drawn as the plot's note, so the open window says why it is empty.
    static_cast<void>(PictureOf(project, plot));
    // Neither shown nor activated here, so the window keeps its place in the stack.
    window->setPlot(std::move(plot));
}
