#include "app/desktop/qt_shell_boxes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/desktop/program_icons.h"
#include "app/desktop/report_list.h"

namespace {

// The welcome picture: the greeting in blue over the program's two icons.
class WelcomePicture : public QWidget {
  public:
    explicit WelcomePicture(QWidget* parent) : QWidget(parent) { setFixedSize(500, 300); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawPixmap(20, 110, ApplicationIcon().pixmap(32, 32));
        p.drawPixmap(60, 110, DocumentIcon().pixmap(32, 32));
        p.setPen(QColor(0, 0, 255));
        QFont big("Arial");
        big.setBold(true);
        big.setPixelSize(36);
        big.setStretch(QFont::SemiCondensed);
        p.setFont(big);
        p.drawText(20, 50 + 36, "Welcome to Zelmora");
        QFont small("Arial");
        small.setBold(true);
        small.setPixelSize(18);
        p.setFont(small);
        p.drawText(20, 254, "One-dimensional quantum transport");
        p.drawText(20, 274, "Crank-Nicolson wavepackets, live graphs");
    }
};

void AddOkButton(QDialog& dialog, QVBoxLayout& layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout.addWidget(buttons);
}

}  // namespace

void QtShellBoxes::welcome() {
    QDialog dialog(parent_);
    dialog.setWindowTitle("Welcome!");
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new WelcomePicture(&dialog));
    AddOkButton(dialog, *layout);
    dialog.exec();
}

void QtShellBoxes::about() {
    QDialog dialog(parent_);
    dialog.setWindowTitle("About the program");
    auto* layout = new QVBoxLayout(&dialog);
    auto* icon = new QLabel(&dialog);
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    layout->addWidget(icon);
    layout->addWidget(new QLabel("Zelmora", &dialog));
    layout->addWidget(new QLabel("Version 0.1 (Qt desktop)", &dialog));
    for (const char* line : {"1. Print for Center of Mass", "2.  Global Interaction",
                             "3.  Status Bar no Pane; indicates info about graph",
                             "4. Automatically quits if all windows closed", "5. Center of Mass"}) {
        layout->addWidget(new QLabel(line, &dialog));
    }
    AddOkButton(dialog, *layout);
    dialog.exec();
}

void QtShellBoxes::projectReport(const std::vector<std::string>& lines) {
    QDialog dialog(parent_);
    dialog.setWindowTitle("Project Information:");
    auto* layout = new QVBoxLayout(&dialog);
    QListWidget* list = MakeReportList(lines, &dialog);
    list->setMinimumSize(ReportTabStopPixels(list->font()) + 220, 420);
    layout->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}
