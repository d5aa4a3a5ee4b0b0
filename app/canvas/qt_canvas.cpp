#include "app/canvas/qt_canvas.h"

#include <QFontMetricsF>
#include <QPoint>

#include <QString>
#include <algorithm>
#include <cstdlib>

namespace {

// The page: 8 by 10.5 inches in 0.01-inch units.
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 1050;
// Text height: 12 pixels on screen and in pictures, 0.13 inch on a page.
constexpr int kPixelFontSize = 12;
constexpr double kPageFontInches = 0.13;

QFont defaultFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, int width, int height)
    : QtCanvas(painter, width, height, 1.0, false) {}

QtCanvas QtCanvas::page(QPainter& painter, double dotsPerInch) {
    return QtCanvas(painter, kPageWidth, kPageHeight, dotsPerInch / 100.0, true);
}

QtCanvas::QtCanvas(QPainter& painter, int width, int height, double unitsToDevice, bool yUp)
    : painter_(&painter),
      width_(width),
      height_(height),
      scale_(unitsToDevice),
      yUp_(yUp),
      font_(defaultFont(yUp ? std::max(1, static_cast<int>(kPageFontInches * 100 * unitsToDevice))
                            : kPixelFontSize)) {
    // One drawing unit wide; in pixels both ends of a drawn segment are painted (lineTo shortens
    // it by the end point).
    pen_ = QPen(QColor(0, 0, 0), yUp ? unitsToDevice : 1.0, Qt::SolidLine,
                yUp ? Qt::FlatCap : Qt::SquareCap, Qt::MiterJoin);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setBackgroundMode(Qt::TransparentMode);
    painter_->setPen(pen_);
    painter_->setFont(font_);
}

QtCanvas::~QtCanvas() {
    flush();
}

QPointF QtCanvas::device(int x, int y) const {
    if (!yUp_) {
        return {static_cast<double>(x), static_cast<double>(y)};
    }
    return {x * scale_, -y * scale_};
}

int QtCanvas::width() const {
    return width_;
}

int QtCanvas::height() const {
    return height_;
}

void QtCanvas::clear() {
    pending_.clear();
    const QPointF topLeft = device(0, 0);
    const QPointF bottomRight = device(width_, yUp_ ? -height_ : height_);
    painter_->fillRect(QRectF(topLeft, bottomRight), Qt::white);
}

void QtCanvas::setPen(PenColour colour) {
    flush();
    pen_.setColor(QColor(colour.red, colour.green, colour.blue));
    painter_->setPen(pen_);
}

void QtCanvas::moveTo(int x, int y) {
    flush();
    current_ = device(x, y);
}

void QtCanvas::lineTo(int x, int y) {
    const QPointF end = device(x, y);
    if (yUp_) {
        painter_->drawLine(current_, end);
    } else {
        if (pending_.isEmpty()) {
            pending_ << current_.toPoint();
        }
        pending_ << QPoint(x, y);
    }
    current_ = end;
}

void QtCanvas::flush() {
    if (pending_.size() < 2 || !painter_->isActive()) {
        pending_.clear();
        return;
    }
    // The polyline runs up to the pixel before its end point along the last segment's longer
    // axis, so that the end point itself stays unpainted, as after the platform's line calls.
    const QPoint end = pending_.last();
    while (pending_.size() > 1 && pending_.last() == end) {
        pending_.removeLast();
    }
    const QPoint start = pending_.last();
    if (start != end) {
        const int dx = end.x() - start.x();
        const int dy = end.y() - start.y();
        const int steps = std::max(std::abs(dx), std::abs(dy));
        const double shorter = static_cast<double>(steps - 1) / steps;
        const QPoint last(start.x() + qRound(dx * shorter), start.y() + qRound(dy * shorter));
        if (last != start) {
            pending_ << last;
        }
        if (pending_.size() == 1) {
            painter_->drawPoint(start);
        } else {
            painter_->drawPolyline(pending_);
        }
    }
    pending_.clear();
}

void QtCanvas::text(int x, int y, const std::string& text) {
    flush();
    const QPointF at = device(x, y);
    const QFontMetricsF metrics(font_, painter_->device());
    painter_->save();
    painter_->setPen(QColor(0, 0, 0));
    painter_->drawText(QPointF(at.x(), at.y() + metrics.ascent()), QString::fromStdString(text));
    painter_->restore();
}

void QtCanvas::rectangle(int left, int top, int right, int bottom) {
    flush();
    if (yUp_) {
        painter_->drawRect(QRectF(device(left, top), device(right, bottom)).normalized());
        return;
    }
    // The outline covers left .. right - 1 and top .. bottom - 1, as the platform's rectangle.
    moveTo(left, top);
    lineTo(right - 1, top);
    lineTo(right - 1, bottom - 1);
    lineTo(left, bottom - 1);
    lineTo(left, top);
    flush();
}
