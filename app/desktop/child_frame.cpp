/*
 * Ties a graph window's life to its document's: the close box is ignored at first and handed to
 * the application's closeGraph, and closeForDocument later detaches the view and schedules
 * deletion.
 */
#include "app/desktop/child_frame.h"

#include <QCloseEvent>

#include "app/desktop/program_icons.h"
#include "app/desktop/zel_app.h"
#include "app/desktop/zel_view.h"

CChildFrame::CChildFrame(CZelApp& app, CZelDoc& doc) : app_(app) {
    view_ = new CZelView(app, doc, this);
    setWidget(view_);
    setWindowIcon(DocumentIcon());
    std::string title;
    {
        std::lock_guard lock(doc.m_mutex);
        title = doc.m_szTitle;
    }
    setWindowTitle(QString::fromStdString(title));
}

CZelDoc* CChildFrame::document() const {
    return view_->document();
}

void CChildFrame::closeForDocument() {
    // Set before the view is detached, so that a close event from here on is accepted without
    // asking the view for its document.
    documentGone_ = true;
    view_->detach();
    hide();
    deleteLater();
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    if (documentGone_) {
        event->accept();
        return;
    }
    // The document's close removes this window (closeForDocument) and, for the last graph,
    // ends the calculation.
    event->ignore();
    if (CZelDoc* doc = document()) {
        app_.closeGraph(*doc);
    }
}
