#pragma once

// The view of one graph document: draws it through the views' routine into a back buffer and
// passes mouse clicks to the readouts, whose text goes to the status bar.

#include <QPixmap>
#include <QWidget>

#include "graphs/zel_doc.h"

class CZelApp;

class CZelView : public QWidget {
  public:
    CZelView(CZelApp& app, CZelDoc& doc, QWidget* parent);

    // The document, or nullptr once it has been closed.
    CZelDoc* document() const { return doc_; }
    // The document is about to be deleted: the view draws nothing from now on.
    void detach() { doc_ = nullptr; }
    // How many times the view has drawn its document (tests and the benchmark read it).
    long long drawings() const { return drawings_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void redrawBuffer();

    CZelApp& app_;
    CZelDoc* doc_;
    CZelDoc snapshot_;  // the document as last copied under its mutex
    QPixmap buffer_;    // in the screen's own format: shown without conversion
    long long drawings_ = 0;
};
