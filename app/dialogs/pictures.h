#pragma once

// The program's own pictures: the sine packet of the localized-packet dialog, the welcome
// picture, and the application and document icons.

#include <QPixmap>
#include <QWidget>

class QPainter;

// A sine packet over its two null points z1 and z2, on an axis.
class SinePacketPicture : public QWidget {
  public:
    explicit SinePacketPicture(QWidget* parent = nullptr);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

// The welcome picture, drawn into `area` (377 by 81 at its natural size): a double barrier with a
// wavepacket arriving from the left.
void PaintWelcomePicture(QPainter& painter, const QRect& area);

// A square icon of `size` pixels: the application's (a barrier with a packet) and the graph
// document's (a sheet with a curve).
QPixmap ProgramIconPixmap(int size);
QPixmap DocumentIconPixmap(int size);
