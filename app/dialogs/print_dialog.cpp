/*
 * Runs the form for a graph's print caption and margins and keeps a read-only size text in step
 * with the typing. Each edit of a margin leads through textChanged to sizeText, which parses all
 * four margin fields afresh and has PrintGraphSizeText word the result. The entered values are
 * collected only once the form is accepted.
 */
#include "app/dialogs/print_dialog.h"

#include <QDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/dialogs/dialog_form.h"
#include "app/dialogs/number_entry.h"
#include "model/text_limits.h"
#include "views/print_page.h"

namespace {

void addFormRow(DialogForm& form, QFormLayout* layout, const char* label, QWidget* field) {
    layout->addRow(makeLabel(form, label, field), field);
}

// These are the names the margin fields are made with, and their order must match the pointer
// array in sizeText.
const char* const kMarginNames[] = {"left", "right", "top", "bottom"};

// The size text for the margins typed so far; nothing while one of them is not a number.
std::optional<std::string> sizeText(const DialogForm& form) {
    // The caption stays at its default here, because only the margins are filled in for the size.
    PrintGraphValues values;
    double* margins[] = {&values.leftIn, &values.rightIn, &values.topIn, &values.bottomIn};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& field = form.numbers.at(QString::fromUtf8(kMarginNames[i]));
        // The raw text is parsed because the user may be in the middle of typing, before the form
        // has been accepted.
        const std::optional<double> value = parseRealEntry(field.edit->text().toStdString());
        if (!value) {
            return std::nullopt;
        }
        *margins[i] = *value;
    }
    return PrintGraphSizeText(values);
}

}  // namespace

std::optional<PrintGraphValues> ShowPrintGraphDialog(QWidget* parent,
                                                     const PrintGraphValues& shown) {
    QDialog dialog(parent);
    DialogForm form = makeForm(dialog, kPrintDialogCaption);

    QGroupBox* captionGroup = makeGroup("Caption:");
    auto* captionRows = new QFormLayout(captionGroup);
    QLineEdit* caption =
        makeTextField(QStringLiteral("caption"), shown.caption, static_cast<int>(kTextLimit));
    addFormRow(form, captionRows, "Caption of Graph:", caption);
    form.body->addWidget(captionGroup);

    QGroupBox* marginGroup = makeGroup("Margins (Inches):");
    auto* marginRows = new QFormLayout(marginGroup);
    addFormRow(form, marginRows,
               "Left:", makeRealField(form, QStringLiteral("left"), shown.leftIn));
    addFormRow(form, marginRows,
               "Right:", makeRealField(form, QStringLiteral("right"), shown.rightIn));
    addFormRow(form, marginRows, "Top:", makeRealField(form, QStringLiteral("top"), shown.topIn));
    addFormRow(form, marginRows,
               "Bottom:", makeRealField(form, QStringLiteral("bottom"), shown.bottomIn));
    form.body->addWidget(marginGroup);

    auto* sizeRow = new QFormLayout;
    // The first size comes from the values passed in, since no textChanged signal has been
    // connected yet.
    auto* size = new QLineEdit(QString::fromStdString(PrintGraphSizeText(shown)));
    size->setObjectName(QStringLiteral("size"));
    size->setReadOnly(true);
    // The Tab key skips this field, but a click still lets the user select and copy the text.
    size->setFocusPolicy(Qt::ClickFocus);
    addFormRow(form, sizeRow, "Size of Graph:", size);
    form.body->addLayout(sizeRow);

    // This must come after the four margin fields are made, because at() throws for a name that is
    // not registered.
    for (const char* name : kMarginNames) {
        QObject::connect(form.numbers.at(QString::fromUtf8(name)).edit, &QLineEdit::textChanged,
                         size, [&form, size] {
                             // While a margin is unreadable, such as an emptied field, the last
                             // size stays on display. The form is captured by reference and stays
                             // alive for the whole run of the dialog.
                             if (const auto text = sizeText(form)) {
                                 size->setText(QString::fromStdString(*text));
                             }
                         });
    }

    if (!runForm(form)) {
        return std::nullopt;
    }
    // The order is caption, left, right, top, bottom; the four margins are all reals, so a swap
    // would go unnoticed by the compiler.
    return PrintGraphValues{textValue(caption), realValue(form, QStringLiteral("left")),
                            realValue(form, QStringLiteral("right")),
                            realValue(form, QStringLiteral("top")),
                            realValue(form, QStringLiteral("bottom"))};
}
