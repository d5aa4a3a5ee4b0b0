/*
 * Forwards each shell box to its routine in the dialogs library, passing the stored parent.
 */
#include "app/desktop/qt_shell_boxes.h"

#include "app/dialogs/info_boxes.h"

void QtShellBoxes::welcome() {
    ShowWelcomeBox(parent_);
}

void QtShellBoxes::about() {
    ShowAboutBox(parent_);
}

void QtShellBoxes::projectReport(const std::vector<std::string>& lines) {
    ShowProjectReport(parent_, lines);
}
