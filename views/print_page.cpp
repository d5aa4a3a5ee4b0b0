#include "views/print_page.h"

#include <mutex>

#include "model/number_text.h"
#include "model/text_limits.h"
#include "views/plot_numbers.h"
#include "views/print_plot.h"

std::string PrintGraphSizeText(const PrintGraphValues& values) {
    const double width = 8 - values.rightIn - values.leftIn;
    const double height = 10.5 - values.topIn - values.bottomIn;
    return formatReal(width) + "\" by " + formatReal(height) + "\"";
}

void BeginPrintPreview(PrintState& state) {
    state.liveDrawing = 0;
    ++state.previewCount;
    state.dialogMarker = state.previewCount;
}

void EndPrinting(PrintState& state) {
    state.liveDrawing = 1;
}

PrintFrame FrameInsideMargins(double leftIn, double rightIn, double topIn, double bottomIn) {
    return {ToCoordinate(100 * leftIn), ToCoordinate(-100 * topIn),
            ToCoordinate(800 - 100 * rightIn), ToCoordinate(-(1050 - 100 * bottomIn))};
}

void RenderPrintPage(const CZelDoc& doc, const ViewRunInfo& run, PrintState& state,
                     GraphDialogs& dialogs, Canvas& canvas) {
    // The dialog shows on the first page after the program starts and on the first page of every
    // preview; it always opens with its defaults. Cancel keeps the settings and still prints.
    if (state.previewCount == state.dialogMarker) {
        if (auto entered = dialogs.printGraphProperties(PrintGraphValues{})) {
            state.settings = *entered;
            state.settings.caption = cutToTextLimit(state.settings.caption);
        }
    }
    ++state.dialogMarker;

    const PrintGraphValues& s = state.settings;
    const PrintFrame frame = FrameInsideMargins(s.leftIn, s.rightIn, s.topIn, s.bottomIn);
    canvas.setPen(kBlackPen);
    canvas.rectangle(frame.left, frame.top, frame.right, frame.bottom);

    // The document is read only after the dialog, so that the calculation is not held while the
    // dialog is open.
    std::lock_guard lock(doc.m_mutex);
    DrawPrintGraph(doc, run, frame, canvas);
    if (!s.caption.empty()) {
        canvas.text(frame.left, frame.bottom - 40, s.caption);
    }
    const int u = frame.width();
    canvas.text(ToCoordinate(u * 0.4 + frame.left), frame.top + 30,
                "Time: " + formatInt(ShownTimeFs(doc, run)) + " fs");
    if (run.steps > kStepsBeforeSpeed) {
        canvas.text(ToCoordinate(u * 0.7142857142857143 + frame.left), frame.top + 30,
                    "Speed: " + formatInt(run.msPerStep) + " ms");
    }
}
