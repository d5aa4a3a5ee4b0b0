#include "app/desktop/print_preview_keys.h"

#include <QAction>
#include <QKeySequence>
#include <QLayout>
#include <QPrintPreviewDialog>
#include <QToolBar>
#include <QToolButton>

void ReachPreviewButtonsByKeyboard(QPrintPreviewDialog& preview) {
    const QString printText = QPrintPreviewDialog::tr("Print");
    for (QToolBar* bar : preview.findChildren<QToolBar*>()) {
        // Buttons beyond the window's width would hide behind the toolbar's extension arrow,
        // out of the Tab order: the window is at least as wide as the whole bar.
        int margins = 0;
        if (const QLayout* layout = preview.layout()) {
            margins = layout->contentsMargins().left() + layout->contentsMargins().right();
        }
        preview.setMinimumWidth(bar->sizeHint().width() + margins);
        for (QAction* action : bar->actions()) {
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action))) {
                button->setFocusPolicy(Qt::TabFocus);
            }
            if (action->text() == printText) {
                action->setShortcut(QKeySequence::Print);
            }
        }
    }
}
