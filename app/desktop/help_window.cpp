/*
 * Shows the built-in manual from its start at each call and hands external links to the system.
 */
#include "app/desktop/help_window.h"

#include "app/desktop/program_icons.h"

HelpWindow::HelpWindow() {
    setWindowTitle("Zelmora Help");
    setWindowIcon(ApplicationIcon());
    setOpenExternalLinks(true);
    resize(760, 640);
}

void HelpWindow::showContents() {
    setSource(QUrl(kManualUrl));
    show();
    raise();
    activateWindow();
}
