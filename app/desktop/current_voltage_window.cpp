/*
 * Computes current–voltage curves on a worker thread and shows them as a plot above a table of
 * peaks. The menu command tries one bias first, then finds or creates the window and calls
 * compute, which gives the thread its own copy of the project. The result comes back as a queued
 * call to showResult, which drops it if a newer computation has started. The text in computedFrom
 * records which inputs the window stands for and decides whether a new computation is due.
 */
#include "app/desktop/current_voltage_window.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "app/canvas/qt_canvas.h"
#include "app/desktop/main_frame.h"
#include "app/desktop/program_icons.h"
#include "app/desktop/transmission_window.h"
#include "app/desktop/zel_app.h"
#include "model/number_text.h"

class CurrentVoltageView : public QWidget {
  public:
    explicit CurrentVoltageView(QWidget* parent) : QWidget(parent) {
        // Qt no longer clears the background with this attribute, so paintEvent has to cover the
        // whole rectangle itself, as its fillRect does.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(200, 150);
    }
    CurrentVoltagePlot plot;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Declared after the painter and so destroyed before it: the canvas draws its last
        // gathered lines in its destructor and needs the painter still active.
        QtCanvas canvas(painter, width(), height());
        DrawCurrentVoltagePlot(plot, canvas);
    }
};

namespace {

constexpr int kTableHeight = 110;

// The table's cell texts of one peak: seven significant digits, as the command line prints them.
QStringList PeakRowTexts(const PeakValley& p) {
    // The order of the texts has to match kPeakTableColumns, which sets the headers and the column
    // count. The peak-to-valley ratio gets four digits instead of seven.
    const auto number = [](double v) { return QString::fromStdString(formatRealToDigits(v, 7)); };
    return {QString::number(p.potentialIndex),
            number(p.peakVolt),
            number(p.peakCurrentDensity),
            number(p.valleyVolt),
            number(p.valleyCurrentDensity),
            QString::fromStdString(formatRealToDigits(p.peakToValley, 4))};
}

CurrentVoltageWindow* FindCurrentVoltageWindow(QMdiArea& mdi) {
    for (QMdiSubWindow* sub : mdi.subWindowList()) {
        if (auto* found = dynamic_cast<CurrentVoltageWindow*>(sub)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

CurrentVoltageWindow::CurrentVoltageWindow() {
    // Closing the window deletes it together with its curves, so the command later starts with a
    // new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8("Current–Voltage"));
    setWindowIcon(DocumentIcon());
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    view_ = new CurrentVoltageView(body);
    table_ = new QTableWidget(0, static_cast<int>(std::size(kPeakTableColumns)), body);
    QStringList columns;
    for (const char* column : kPeakTableColumns) {
        columns << QString::fromUtf8(column);
    }
    table_->setHorizontalHeaderLabels(columns);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setMaximumHeight(kTableHeight);
    layout->addWidget(view_, 1);
    layout->addWidget(table_);
    setWidget(body);
}

CurrentVoltageWindow::~CurrentVoltageWindow() {
    // Destroying a joinable std::thread would end the program, and the thread still uses this
    // window. Closing during a computation therefore waits for it; a result already queued is
    // discarded by Qt along with the window.
    if (worker_.joinable()) {
        worker_.join();
    }
}

const CurrentVoltagePlot& CurrentVoltageWindow::plot() const {
    return view_->plot;
}

void CurrentVoltageWindow::compute(const Project& project) {
    // One computation at a time: a newer one waits for the one under way, whose result is then
    // dropped as out of date.
    if (worker_.joinable()) {
        worker_.join();
    }
    const int generation = ++started_;
    view_->plot.note = "computing";
    view_->update();
    worker_ = std::thread([this, project, generation] {
        CurrentVoltageSet set;
        const EngineStatus status =
            ComputeCurrentVoltage(project, DefaultCurrentVoltageOptions(project), set);
        // Queued, so that showResult runs in the window's own thread, where widgets may be
        // touched. The worker does not wait for that call; if it did, the joins above would
        // deadlock.
        QMetaObject::invokeMethod(
            this,
            [this, generation, status, set, title = project.title] {
                showResult(generation, status, set, title);
            },
            Qt::QueuedConnection);
    });
}

void CurrentVoltageWindow::showResult(int generation, const EngineStatus& status,
                                      const CurrentVoltageSet& set, const std::string& title) {
    // If compute runs twice, the results carry 1 and 2; when the first arrives, started_ is
    // already 2 and it is dropped.
    if (generation != started_) {
        return;  // a later computation is under way
    }
    shown_ = generation;
    CurrentVoltagePlot plot;
    if (status) {
        plot = PlotOfCurrentVoltage(set, title);
    } else {
        // A failed computation leaves no curves and no peaks: the table is emptied, the reason
        // appears as the plot's note, and the next menu command tries again.
        plot.title = title;
        plot.note = status.message;
    }
    table_->setRowCount(static_cast<int>(plot.peaks.size()));
    for (std::size_t r = 0; r < plot.peaks.size(); ++r) {
        const QStringList texts = PeakRowTexts(plot.peaks[r]);
        for (int c = 0; c < texts.size(); ++c) {
            table_->setItem(static_cast<int>(r), c, new QTableWidgetItem(texts[c]));
        }
    }
    view_->plot = std::move(plot);
    view_->update();
}

CurrentVoltagePlot PlotOfCurrentVoltage(const CurrentVoltageSet& set, const std::string& title) {
    CurrentVoltagePlot plot;
    plot.title = title;
    plot.curves = set.curves;
    plot.peaks = set.peaks;
    if (set.cutAtBandTop) {
        plot.note = "ended at the band top";
    }
    return plot;
}

void OnCurrentVoltage(CZelApp& app) {
    const Project project = CurrentProject(app);
    // The refusal of a structure comes from building its lattice: one bias shows it at once.
    CurrentVoltageOptions one = DefaultCurrentVoltageOptions(project);
    // Equal ends and a single point keep this trial short, as it runs in the calling thread. Its
    // curves are not used, and a refusal leaves an existing window unchanged.
    one.biasPoints = 1;
    one.biasToV = one.biasFromV;
    CurrentVoltageSet probe;
    if (EngineStatus status = ComputeCurrentVoltage(project, one, probe); !status) {
        app.showRefusal(status);
        return;
    }
    QMdiArea& mdi = *app.mainFrame().mdiArea();
    CurrentVoltageWindow* window = FindCurrentVoltageWindow(mdi);
    if (window == nullptr) {
        window = new CurrentVoltageWindow;
        mdi.addSubWindow(window);
        window->resize(560, 480);
    }
    std::string text = ComputedFromText(project);
    // Computes when the inputs differ, or when nothing is under way and the last attempt left no
    // curves. Otherwise the command only brings the window to the front.
    if (text != window->computedFrom || (!window->computing() && window->plot().curves.empty())) {
        window->computedFrom = std::move(text);
        window->compute(project);
    }
    window->show();
    mdi.setActiveSubWindow(window);
}

// Does not create or raise a window, and makes no trial first: a refusal shows up as the plot's
// note. Unchanged inputs are not computed again, even if they gave no curves.
void RefreshCurrentVoltageWindow(CZelApp& app) {
    CurrentVoltageWindow* window = FindCurrentVoltageWindow(*app.mainFrame().mdiArea());
    if (window == nullptr) {
        return;
    }
    const Project project = CurrentProject(app);
    std::string text = ComputedFromText(project);
    if (text == window->computedFrom) {
        return;
    }
    window->computedFrom = std::move(text);
    window->compute(project);
}
