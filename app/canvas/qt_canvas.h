#pragma once

// The Canvas port over a QPainter: a window's back buffer, a QImage for picture files, or a PDF or
// printer page. For a page, drawing units are 0.01 inch with y upwards, mapped onto the device.
// Consecutive lines are drawn as one polyline, at the latest when the canvas is destroyed: let it
// go before ending the painter.

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygon>

#include "views/canvas.h"

class QtCanvas : public Canvas {
  public:
    // Pixels, y downwards: a window's back buffer or a QImage of width × height.
    QtCanvas(QPainter& painter, int width, int height);
    // A printed or PDF page: 0.01-inch units, y upwards, origin at the page's top-left corner;
    // `dotsPerInch` of the device.
    static QtCanvas page(QPainter& painter, double dotsPerInch);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    int width() const override;
    int height() const override;
    void clear() override;
    void setPen(PenColour colour) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void text(int x, int y, const std::string& text) override;
    void rectangle(int left, int top, int right, int bottom) override;

  private:
    // `unitsToDevice` device units per drawing unit; `yUp` for the page's upward y.
    QtCanvas(QPainter& painter, int width, int height, double unitsToDevice, bool yUp);
    QPointF device(int x, int y) const;
    // Draws the lines gathered since the last move, pen change, text or rectangle.
    void flush();

    QPainter* painter_;
    int width_;
    int height_;
    double scale_;
    bool yUp_;
    QPen pen_;
    QFont font_;
    QPointF current_;
    QPolygon pending_;  // pixels: the current point and the ends of the lines drawn from it
};
