#pragma once

// The graph window: an MDI sub-window holding the view of one document. Its close box closes the
// document through the graph commands; the window goes when the document does.

#include <QMdiSubWindow>

#include "graphs/zel_doc.h"

class CZelApp;
class CZelView;

class CChildFrame : public QMdiSubWindow {
  public:
    CChildFrame(CZelApp& app, CZelDoc& doc);

    CZelView& view() const { return *view_; }
    CZelDoc* document() const;
    // The document is being deleted: detach the view and go.
    void closeForDocument();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    CZelApp& app_;
    CZelView* view_;
    bool documentGone_ = false;
};
