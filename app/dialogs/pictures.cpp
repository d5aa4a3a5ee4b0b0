/*
 * Draws small pictures with QPainter instead of loading image files. The sine packet widget lays
 * itself out from its current size and font, while the welcome picture and icons are drawn on a
 * fixed grid that is scaled to the size asked for. Curves are polylines with enough points to look
 * smooth, and packetPath supplies the wave packets of the welcome picture and the program icon.
 */
#include "app/dialogs/pictures.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

const QColor kCurveBlue(0, 0, 255);
const QColor kPotentialGrey(96, 96, 96);

// A Gaussian-wrapped cosine over [left, right] around `centre`, scaled to `height` above `base`.
QPainterPath packetPath(double left, double right, double centre, double width, double base,
                        double height, double waves) {
    QPainterPath path;
    const int steps = 200;
    for (int i = 0; i <= steps; ++i) {
        const double x = left + (right - left) * i / steps;
        // The distance from the centre in units of `width`: at u = 1 or -1 the envelope has
        // dropped to 1/e, about 0.37, of its peak.
        const double u = (x - centre) / width;
        // Screen y grows downwards, so the height is subtracted. At the centre both factors are 1
        // and the curve reaches base - height; where the cosine is negative it dips below the
        // base.
        const double y = base - height * std::exp(-u * u) * std::cos(waves * u);
        if (i == 0) {
            path.moveTo(x, y);
        } else {
            path.lineTo(x, y);
        }
    }
    return path;
}

}  // namespace

SinePacketPicture::SinePacketPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("sinePacketPicture"));
    setMinimumSize(160, 70);
}

QSize SinePacketPicture::sizeHint() const {
    // The preferred size follows the font, so the axis labels keep their share of the room.
    const int line = fontMetrics().height();
    return {line * 14, line * 5};
}

void SinePacketPicture::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics = fontMetrics();
    const double w = width();
    const double base = height() - metrics.height() - 4;  // the axis, with the labels under it
    const double top = 6;
    // The null points sit at a quarter and three quarters of the width, for example at 40 and 120
    // when the widget is 160 wide.
    const double z1 = w * 0.25;
    const double z2 = w * 0.75;

    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawLine(QPointF(4, base), QPointF(w - 4, base));
    for (double z : {z1, z2}) {
        painter.drawLine(QPointF(z, base - 3), QPointF(z, base + 3));
    }
    const double labelY = base + metrics.ascent() + 3;
    // Half the text's width is taken off to centre the label under its tick mark.
    painter.drawText(QPointF(z1 - metrics.horizontalAdvance(QStringLiteral("z1")) / 2.0, labelY),
                     QStringLiteral("z1"));
    painter.drawText(QPointF(z2 - metrics.horizontalAdvance(QStringLiteral("z2")) / 2.0, labelY),
                     QStringLiteral("z2"));

    // One half sine: zero at both null points, the packet's density lies between them.
    QPainterPath path;
    const int steps = 100;
    for (int i = 0; i <= steps; ++i) {
        const double x = z1 + (z2 - z1) * i / steps;
        // The sine is 0 at both ends, which puts the curve on the axis at z1 and z2, and 1 at i =
        // 50, where it touches `top`.
        const double y = base - (base - top) * std::sin(kPi * i / steps);
        if (i == 0) {
            path.moveTo(x, y);
        } else {
            path.lineTo(x, y);
        }
    }
    painter.setPen(QPen(kCurveBlue, 2));
    painter.drawPath(path);
}

void PaintWelcomePicture(QPainter& painter, const QRect& area) {
    // The painter belongs to the caller; restore at the end gives back its pen, transform and
    // hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.topLeft());
    // Moving before scaling keeps the offset in the caller's units. Width and height scale
    // separately, so an area of 754 by 162 doubles both, and other proportions stretch the
    // picture.
    painter.scale(area.width() / 377.0, area.height() / 81.0);
    painter.fillRect(QRectF(0, 0, 377, 81), QColor(236, 242, 255));

    // Two barriers on a flat band edge.
    const double base = 72;
    // One open line traces the edge: up from 72 to 26 at each barrier, each 22 wide, with a well
    // 40 wide between them.
    QPainterPath band;
    band.moveTo(4, base);
    band.lineTo(200, base);
    band.lineTo(200, 26);
    band.lineTo(222, 26);
    band.lineTo(222, base);
    band.lineTo(262, base);
    band.lineTo(262, 26);
    band.lineTo(284, 26);
    band.lineTo(284, base);
    band.lineTo(373, base);
    painter.setPen(QPen(kPotentialGrey, 2));
    painter.drawPath(band);

    // The packet coming in from the left, and the small part that comes through.
    painter.setPen(QPen(kCurveBlue, 2));
    // The packet oscillates about y = 64 and peaks at 64 - 44 = 20. Its ends lie about 2.6 widths
    // from the centre, where the envelope is almost 0, so the line starts and stops flat.
    painter.drawPath(packetPath(10, 190, 100, 34, base - 8, 44, 5));
    painter.setPen(QPen(kCurveBlue, 1.5));
    // The same shape with a height of 12 instead of 44, beginning to the right of the second
    // barrier.
    painter.drawPath(packetPath(292, 370, 330, 16, base - 8, 12, 5));
    painter.restore();
}

QPixmap ProgramIconPixmap(int size) {
    QPixmap pixmap(size, size);
    // A new pixmap holds undefined pixels; clearing it also leaves the corners outside the rounded
    // frame transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 32 by 32 grid, so a size of 64 draws everything, pen widths
    // included, twice as large.
    painter.scale(size / 32.0, size / 32.0);
    painter.setBrush(QColor(255, 250, 230));
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 4, 4);
    painter.setBrush(QColor(180, 180, 180));
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRectF(18, 8, 5, 20));
    painter.setPen(QPen(kCurveBlue, 2));
    // Without this the barrier's grey brush would fill the area enclosed by the packet.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(packetPath(3, 17, 10, 3.5, 24, 12, 4));
    return pixmap;
}

QPixmap DocumentIconPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 32.0, size / 32.0);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    QPainterPath sheet;
    sheet.moveTo(6, 2);
    sheet.lineTo(21, 2);
    // The slanted edge from (21, 2) to (27, 8) cuts off the sheet's upper right corner.
    sheet.lineTo(27, 8);
    sheet.lineTo(27, 30);
    sheet.lineTo(6, 30);
    sheet.closeSubpath();
    painter.drawPath(sheet);
    painter.drawLine(QPointF(9, 26), QPointF(24, 26));
    painter.drawLine(QPointF(9, 26), QPointF(9, 8));
    QPainterPath curve;
    curve.moveTo(9, 25);
    // Two Bezier pieces meet at the peak (17, 10), with level tangents there, so the hump has no
    // kink.
    curve.cubicTo(13, 25, 14, 10, 17, 10);
    curve.cubicTo(20, 10, 21, 25, 24, 25);
    painter.setPen(QPen(kCurveBlue, 1.5));
    // The sheet's white brush is still set and would otherwise fill the curve.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    return pixmap;
}
