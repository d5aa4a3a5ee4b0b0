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
    QPainter painter(&buffer_);
    PaintGraph(painter, snapshot_, app_.viewRunInfo(), width(), height());
    ++drawings_;
}

void CZelView::paintEvent(QPaintEvent*) {
    // Views draw only while documents are not being closed and no print preview is open; the
    // last picture is shown meanwhile.
    const bool mayDraw =
        doc_ != nullptr && app_.run.drawEnabled == 1 && app_.print.liveDrawing.load() == 1;
    if (mayDraw || buffer_.isNull()) {
        if (doc_ != nullptr) {
            redrawBuffer();
        }
    }
    QPainter painter(this);
    if (buffer_.isNull()) {
        painter.fillRect(rect(), Qt::white);
        return;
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
}
