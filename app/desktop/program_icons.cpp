/*
 * Draws the toolbar pictures with QPainter on a small transparent pixmap and builds the window
 * icons from picture functions at several sizes. ToolbarIcon makes the pixmap, picks one drawing
 * routine by command id and wraps the result. The routines use fixed pixel coordinates laid out
 * for the button size, so a change of that size means redrawing them. Each sets the pen and brush
 * it needs and leaves them changed, which is harmless because every icon gets a new painter.
 */
#include "app/desktop/program_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/desktop/command_table.h"
#include "app/dialogs/pictures.h"

namespace {

const QColor kInk(30, 30, 30);
const QColor kBlue(20, 70, 200);
const QColor kRed(200, 40, 30);
const QColor kGreen(20, 140, 40);

QPixmap Blank(int w, int h) {
    QPixmap pixmap(w, h);
    // A new pixmap has undefined contents, so it must be filled before anything is drawn on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A Gaussian bump over a base line: the probability density.
void DrawDensity(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.drawLine(1, 15, 15, 15);
    QPainterPath bump;
    // Two curves mirrored about x = 8 meet at the peak (8, 2). The control points share the height
    // of their end points, so the line is level at the peak and at both feet.
    bump.moveTo(1, 14);
    bump.cubicTo(6, 14, 6, 2, 8, 2);
    bump.cubicTo(10, 2, 10, 14, 15, 14);
    p.setPen(QPen(kBlue, 1.5));
    p.drawPath(bump);
}

// A rising step curve: charge gathering in a region.
void DrawCharge(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.drawLine(1, 1, 1, 15);
    p.drawLine(1, 15, 15, 15);
    QPainterPath rise;
    rise.moveTo(2, 14);
    // Level at both ends for the same reason: the control points lie at y = 14 and y = 3, like the
    // ends.
    rise.cubicTo(8, 14, 8, 3, 15, 3);
    p.setPen(QPen(kGreen, 1.5));
    p.drawPath(rise);
}

// An arrow through a bar: current at a location.
void DrawCurrent(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.drawLine(8, 1, 8, 15);
    p.setPen(QPen(kRed, 2));
    p.drawLine(2, 8, 13, 8);
    // The head is two strokes from the tip (13, 8), each three pixels back and three up or down.
    p.drawLine(13, 8, 10, 5);
    p.drawLine(13, 8, 10, 11);
}

// Spectrum bars.
void DrawSpectrum(QPainter& p) {
    const int heights[] = {3, 7, 12, 9, 5, 2};
    for (int k = 0; k < 6; ++k) {
        // Each bar stands on y = 15: the third, 12 high, starts at x = 6 and y = 3. The bars
        // touch, so alternating shades keep them apart.
        p.fillRect(2 + 2 * k, 15 - heights[k], 2, heights[k], k % 2 ? kBlue : kBlue.lighter(130));
    }
    p.setPen(QPen(kInk, 1));
    p.drawLine(1, 15, 15, 15);
}

void DrawText(QPainter& p, const QString& text, const QColor& colour, int pixelSize) {
    QFont font("DejaVu Sans");
    font.setBold(true);
    // A pixel size, unlike a point size, does not grow with the screen's resolution, so the text
    // keeps fitting the button.
    font.setPixelSize(pixelSize);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 0, kButtonWidth, kButtonHeight), Qt::AlignCenter, text);
}

void DrawPrinter(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 6);
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(1, 7, 14, 6);
    p.setBrush(Qt::white);
    // Drawn last, so the printed sheet covers the lower edge of the body. With its outline it
    // reaches y = 11 + 5 = 16, the last row of the 17.
    p.drawRect(4, 11, 8, 5);
}

void DrawDisk(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kBlue);
    p.drawRect(1, 1, 14, 14);
    p.setBrush(Qt::white);
    p.drawRect(4, 1, 8, 5);
    p.drawRect(3, 9, 10, 6);
}

void DrawFolder(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(230, 190, 60));
    QPolygon folder(
        {QPoint(1, 4), QPoint(6, 4), QPoint(7, 6), QPoint(15, 6), QPoint(15, 15), QPoint(1, 15)});
    p.drawPolygon(folder);
}

void DrawPlay(QPainter& p) {
    // Without an outline the filled shape alone sets the size.
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygon({QPoint(4, 2), QPoint(14, 8), QPoint(4, 14)}));
}

void DrawStop(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawRect(3, 3, 11, 11);
}

void DrawInformation(QPainter& p) {
    p.setPen(QPen(kBlue, 1));
    p.setBrush(QColor(225, 235, 255));
    p.drawEllipse(1, 1, 14, 14);
    // The letter comes after the disc, which would otherwise cover it.
    DrawText(p, "i", kBlue, 11);
}

}  // namespace

QIcon ToolbarIcon(int commandId) {
    QPixmap pixmap = Blank(kButtonWidth, kButtonHeight);
    // Declared after the pixmap, so that the painter is destroyed before the pixmap it draws on.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (commandId) {
        case kIdNewProbability:
            DrawDensity(p);
            break;
        case kIdNewCharge:
            DrawCharge(p);
            break;
        case kIdNewCurrent:
            DrawCurrent(p);
            break;
        case kIdNewEnergy:
            DrawSpectrum(p);
            break;
        case kIdNewCentre:
            DrawText(p, "<x>", kInk, 7);
            break;
        case kIdPrintGraph:
            DrawPrinter(p);
            break;
        case kIdSaveGraph:
            DrawDisk(p);
            break;
        case kIdOpenGraph:
            DrawFolder(p);
            break;
        case kIdRun:
            DrawPlay(p);
            break;
        case kIdProjectInformation:
            DrawInformation(p);
            break;
        case kIdQuit:
            DrawStop(p);
            break;
        default:
            // A null icon, not a blank picture, so that the caller can tell there is none.
            return {};
    }
    return QIcon(pixmap);
}

namespace {

// A window icon from one of the program's pictures, at the sizes window decorations ask for.
QIcon IconAtSizes(QPixmap (*picture)(int size)) {
    QIcon icon;
    // The picture function is asked for every size, so these three need no scaling from one
    // another.
    for (const int size : {16, 32, 64}) {
        icon.addPixmap(picture(size));
    }
    return icon;
}

}  // namespace

QIcon ApplicationIcon() {
    return IconAtSizes(ProgramIconPixmap);
}

QIcon DocumentIcon() {
    return IconAtSizes(DocumentIconPixmap);
}
