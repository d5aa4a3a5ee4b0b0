#include "app/desktop/zel_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/desktop/graph_snapshot.h"
#include "app/desktop/main_frame.h"
#include "app/desktop/view_bridge.h"
#include "app/desktop/zel_app.h"

CZelView::CZelView(CZelApp& app, CZelDoc& doc, QWidget* parent)
    : QWidget(parent), app_(app), doc_(&doc) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void CZelView::redrawBuffer() {
    if (buffer_.size() != size()) {
        buffer_ = QPixmap(size());
        buffer_.fill(Qt::white);
    }
    CopyDocument(*doc_, snapshot_);
    const ViewRunInfo run = app_.viewRunInfo();
    QPainter painter(&buffer_);
    PaintGraph(painter, snapshot_, run, width(), height());
    painter.end();
    app_.latestDrawing = run;
    ++drawings_;
    app_.recordingFrameDrawn(*doc_, buffer_);
}

void CZelView::paintEvent(QPaintEvent*) {
    // Views draw only while documents are not being swept and no print preview is open; the
    // last picture is shown meanwhile.
    if (doc_ != nullptr && LiveDrawingAllowed(app_.run, app_.print)) {
        redrawBuffer();
    }
    QPainter painter(this);
    // A window resized while drawing is paused shows white beyond the last picture.
    if (buffer_.size() != size()) {
        painter.fillRect(rect(), Qt::white);
    }
    painter.drawPixmap(0, 0, buffer_);
}

void CZelView::mousePressEvent(QMouseEvent* event) {
    if (doc_ == nullptr) {
        return;
    }
    const bool left = event->button() == Qt::LeftButton;
    if (!left && event->button() != Qt::RightButton) {
        return;
    }
    const QPoint at = event->position().toPoint();
    ShowClickReadout(left, *doc_, app_.viewRunInfo(), width(), height(), at.x(), at.y(),
                     app_.mainFrame());
    QWidget::mousePressEvent(event);
}
