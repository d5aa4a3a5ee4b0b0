// zelmora: the desktop program.

#include <QApplication>
#include <QStringList>

#include "app/desktop/prefilled_dialogs.h"
#include "app/desktop/qt_shell_boxes.h"
#include "app/desktop/zel_app.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Zelmora");
    QApplication::setApplicationDisplayName("Zelmora");
    // The whole command-line text is the project to read at start-up.
    QStringList words = QApplication::arguments();
    words.removeFirst();
    const std::string commandLine = words.join(' ').toStdString();

    CZelApp app([](QWidget* parent) {
        return MakeDesktopPorts(std::make_shared<PrefilledDialogs>(parent),
                                std::make_shared<QtShellBoxes>(parent));
    });
    if (!app.InitInstance(commandLine)) {
        return 1;
    }
    return QApplication::exec();
}
