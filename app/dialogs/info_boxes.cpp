/*
 * Builds three modal boxes that show text or pictures and hand nothing back. Each dialog lives on
 * the stack and blocks in exec() until the user closes it; the parts made with new join its
 * layout, so the dialog owns them and deletes them on return. The welcome and about boxes share
 * one OK-button helper and take a fixed size, while the report can be resized.
 */
#include "app/dialogs/info_boxes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialogs/pictures.h"
#include "app/dialogs/report_list.h"
#include "app/dialogs/welcome_canvas.h"

namespace {

inline constexpr const char* kAboutLines[] = {
    "1. Print for Center of Mass",
    "2.  Global Interaction",
    "3.  Status Bar no Pane; indicates info about graph",
    "4. Automatically quits if all windows closed",
    "5. Center of Mass",
};

// The layout must already be set on the dialog: addWidget then puts the button inside it, and
// setDefault, called afterwards, can register OK as the dialog's default, the button Enter
// presses.
void addOkButton(QDialog& dialog, QBoxLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
}

}  // namespace

// OK and Cancel have the same effect here, since the result of exec() is dropped.
void ShowProjectReport(QWidget* parent, const std::vector<std::string>& lines) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Project Information:"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(makeReportList(lines));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    dialog.exec();
}

void ShowWelcomeBox(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Welcome!"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new WelcomeCanvas);
    addOkButton(dialog, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog.exec();
}

void ShowAboutBox(QWidget* parent) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("About the program"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    const qreal ratio = dialog.devicePixelRatioF();
    // At a screen ratio of 1.5 the icon is asked for at 48 device pixels; setting the ratio on the
    // picture then shows it at 48 / 1.5 = 32 logical pixels.
    QPixmap picture = ProgramIconPixmap(qRound(32 * ratio));
    picture.setDevicePixelRatio(ratio);
    icon->setPixmap(picture);
    top->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    auto* name = new QLabel(QStringLiteral("Zelmora"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    text->addWidget(name);
    text->addWidget(new QLabel(QStringLiteral("Version %1").arg(QStringLiteral(ZELMORA_VERSION))));
    for (const char* line : kAboutLines) {
        auto* label = new QLabel(QString::fromUtf8(line));
        label->setTextFormat(Qt::PlainText);
        text->addWidget(label);
    }
    top->addLayout(text);
    layout->addLayout(top);
    addOkButton(dialog, layout);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    dialog.exec();
}
