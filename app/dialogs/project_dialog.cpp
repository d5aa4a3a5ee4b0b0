/*
 * Runs a form with one text field holding the current note and returns the field's text, read
 * while the local dialog still exists, or nothing when the form is not accepted.
 */
#include "app/dialogs/project_dialog.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/dialog_form.h"
#include "model/text_limits.h"
#include "setup/project_dialogs.h"

std::optional<std::string> ShowProjectNoteDialog(QWidget* parent, const std::string& note) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, kNoteDialogCaption);
    QLineEdit* edit = makeTextField(QStringLiteral("note"), note, static_cast<int>(kTextLimit));
    // Room for about 40 average characters: 280 pixels when one is 7 pixels wide.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 40);
    form.body->addWidget(makeLabel(form, "Enter a project note:", edit));
    form.body->addWidget(edit);
    if (!runForm(form)) {
        return std::nullopt;
    }
    return textValue(edit);
}
