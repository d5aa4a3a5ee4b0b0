#pragma once

// The ports the desktop program answers through: the dialogs of the graph, setup and project
// commands, and the boxes of the shell (welcome, about, the project report). The program makes
// them once its main window exists (the dialogs' parent); tests pass scripted ones.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphs/graph_dialogs.h"
#include "setup/project_dialogs.h"
#include "setup/setup_dialogs.h"

class QWidget;

class ShellBoxes {
  public:
    virtual ~ShellBoxes() = default;
    // The welcome box, modal until OK.
    virtual void welcome() = 0;
    // "About the program".
    virtual void about() = 0;
    // "Project Information:": the report's lines in a list with one tab stop.
    virtual void projectReport(const std::vector<std::string>& lines) = 0;
};

struct DesktopPorts {
    std::shared_ptr<void> owner;  // keeps the objects below alive
    GraphDialogs* graph = nullptr;
    SetupDialogs* setup = nullptr;
    ProjectDialogs* project = nullptr;
    ShellBoxes* boxes = nullptr;
};

// One object answering all three dialog ports, and the shell boxes.
template <class Dialogs, class Boxes>
DesktopPorts MakeDesktopPorts(std::shared_ptr<Dialogs> dialogs, std::shared_ptr<Boxes> boxes) {
    struct Both {
        std::shared_ptr<Dialogs> dialogs;
        std::shared_ptr<Boxes> boxes;
    };
    auto both = std::make_shared<Both>(Both{dialogs, boxes});
    return DesktopPorts{both, dialogs.get(), dialogs.get(), dialogs.get(), boxes.get()};
}

using PortsFactory = std::function<DesktopPorts(QWidget* parent)>;
