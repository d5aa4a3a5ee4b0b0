// zelmora-plot: graph, series and summary files drawn into PNG or PDF pictures without a display.

#include <QGuiApplication>
#include <QString>
#include <QtGlobal>

#include <clocale>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/plot/plot_command.h"

namespace {

// Qt's own notes (a missing runtime folder and the like) would break the rule of one line per
// failure on stderr; only its errors are passed on.
void QtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << "zelmora-plot: " << message.toStdString() << "\n";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // No display needed: Qt's offscreen platform unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(QtMessages);
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // Qt applied the system locale: numbers keep their point
    try {
        return PlotMain(args, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "zelmora-plot: " << e.what() << "\n";
        return 1;
    }
}
