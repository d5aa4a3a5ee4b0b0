// zelmora: the desktop program.

#include <QApplication>
#include <QStringList>

#include "app/desktop/qt_shell_boxes.h"
#include "app/desktop/zel_app.h"
#include "app/dialogs/qt_dialogs.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Zelmora");
    QApplication::setApplicationDisplayName("Zelmora");
    // The whole command-line text is the project to read at start-up.
    QStringList words = QApplication::arguments();
    words.removeFirst();
    const std::string commandLine = words.join(' ').toStdString();

    // The application object also puts the number format back to the C library's after Qt
    // applied the system locale.
    CZelApp app([](QWidget* parent) {
        return MakeDesktopPorts(std::make_shared<QtDialogs>(parent),
                                std::make_shared<QtShellBoxes>(parent));
    });
    if (!app.InitInstance(commandLine)) {
        return 1;
    }
    return QApplication::exec();
}
