/*
 * Paints the face of the welcome box at fixed pixel positions and works out how large that face
 * must be. The size hint and the painting share the table of line positions and the same 18 pixel
 * font, so a change to either moves both together.
 */
#include "app/dialogs/welcome_canvas.h"

#include <QPainter>

#include <algorithm>

#include "app/dialogs/pictures.h"

namespace {

const QColor kWelcomeBlue(0, 0, 255);

// Where the parts go, in pixels of the box's face.
const QPoint kTitleAt(20, 50);
const QPoint kLineAt[] = {{180, 254}, {180, 274}};
const QRect kPictureArea(20, 110, 377, 81);
const QPoint kIconAt[] = {{30, 240}, {90, 240}};
constexpr int kIconSize = 32;

// The rectangle only anchors the top left corner and is far larger than the texts; given a plain
// point, drawText would put the baseline there instead.
void drawTextAt(QPainter& painter, const QPoint& topLeft, const QString& text) {
    painter.drawText(QRect(topLeft, QSize(4000, 400)), Qt::AlignLeft | Qt::AlignTop, text);
}

}  // namespace

QFont WelcomeFont(int cellHeight, int averageWidth) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // The cell height (ascent + descent) of the font at a trial size gives the pixel size.
    constexpr int kTrial = 100;
    font.setPixelSize(kTrial);
    const QFontMetricsF trial(font);
    // Height grows nearly in step with the pixel size, so one trial is enough: if 100 pixels gave
    // a height of 116, a cell of 18 would give 1800 / 116 = 15.5, rounded to 16.
    font.setPixelSize(std::max(1, qRound(cellHeight * kTrial / trial.height())));
    if (averageWidth > 0) {
        const QFontMetricsF natural(font);
        // Measured only after the pixel size is set. Stretch is a percentage: a natural average of
        // 20 against a wanted 13 gives 65.
        const double stretch = 100.0 * averageWidth / natural.averageCharWidth();
        font.setStretch(std::clamp(qRound(stretch), 1, 4000));
    }
    return font;
}

WelcomeCanvas::WelcomeCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("welcomeCanvas"));
}

QSize WelcomeCanvas::sizeHint() const {
    const QFontMetrics lines(WelcomeFont(18, 0));
    int right = kPictureArea.right();
    for (std::size_t i = 0; i < std::size(kWelcomeLines); ++i) {
        right = std::max(
            right, kLineAt[i].x() + lines.horizontalAdvance(QString::fromUtf8(kWelcomeLines[i])));
    }
    return {right + 20, kLineAt[1].y() + lines.height() + 16};
}

void WelcomeCanvas::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    PaintWelcomePicture(painter, kPictureArea);
    const qreal ratio = devicePixelRatioF();
    // Asked for in device pixels but drawn into a rectangle of logical ones: at a ratio of 1.5, 48
    // pixels fill a 32 pixel square.
    const QPixmap icons[] = {ProgramIconPixmap(qRound(kIconSize * ratio)),
                             DocumentIconPixmap(qRound(kIconSize * ratio))};
    for (std::size_t i = 0; i < std::size(icons); ++i) {
        painter.drawPixmap(QRect(kIconAt[i], QSize(kIconSize, kIconSize)), icons[i]);
    }

    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(kWelcomeBlue);
    painter.setFont(WelcomeFont(36, 13));
    drawTextAt(painter, kTitleAt, QString::fromUtf8(kWelcomeTitle));
    painter.setFont(WelcomeFont(18, 0));
    for (std::size_t i = 0; i < std::size(kWelcomeLines); ++i) {
        drawTextAt(painter, kLineAt[i], QString::fromUtf8(kWelcomeLines[i]));
    }
}
