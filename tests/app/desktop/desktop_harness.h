#pragma once

// The desktop program with every port scripted: start it, trigger its commands as a user would
// (through the actions of its menus and toolbar), and read back windows, caption and status.

#include <QAction>
#include <QMdiArea>
#include <QTest>
#include <memory>
#include <string>

#include "app/desktop/child_frame.h"
#include "app/desktop/command_table.h"
#include "app/desktop/desktop_ports.h"
#include "app/desktop/main_frame.h"
#include "app/desktop/zel_app.h"
#include "support/scripted_graph_dialogs.h"
#include "support/scripted_project_dialogs.h"
#include "support/scripted_setup_dialogs.h"

// Records the shell's boxes instead of showing them.
struct RecordingBoxes : ShellBoxes {
    int welcomes = 0;
    int abouts = 0;
    std::vector<std::vector<std::string>> reports;
    void welcome() override { ++welcomes; }
    void about() override { ++abouts; }
    void projectReport(const std::vector<std::string>& lines) override { reports.push_back(lines); }
};

// The graph dialogs scripted; a charge dialog may instead be confirmed with the values it shows
// and a series name.
struct DesktopGraphDialogs : ScriptedGraphDialogs {
    std::optional<std::string> seriesForDefaults;
    std::optional<RegionGraphValues> newRegionGraph(const RegionGraphValues& shown) override {
        if (!seriesForDefaults) {
            return ScriptedGraphDialogs::newRegionGraph(shown);
        }
        RegionGraphValues values = shown;
        values.seriesName = *seriesForDefaults;
        return values;
    }
};

struct Desktop {
    DesktopGraphDialogs graph;
    ScriptedSetupDialogs setup;
    ScriptedProjectDialogs project;
    RecordingBoxes boxes;
    std::unique_ptr<CZelApp> app;  // last: goes before the fakes it talks to

    void start(const std::string& commandLine = "") {
        app = std::make_unique<CZelApp>([this](QWidget*) {
            DesktopPorts ports;
            ports.graph = &graph;
            ports.setup = &setup;
            ports.project = &project;
            ports.boxes = &boxes;
            return ports;
        });
        ASSERT_TRUE(app->InitInstance(commandLine));
    }

    CMainFrame& frame() { return app->mainFrame(); }
    QAction& action(int id) { return *frame().action(id); }
    // The command's action as the menus and toolbar show it now.
    bool enabled(int id) {
        frame().updateCommands();
        return action(id).isEnabled();
    }
    bool checked(int id) {
        frame().updateCommands();
        return action(id).isChecked();
    }
    // Chooses the command as a user would; fails when it is disabled.
    void choose(int id) {
        frame().updateCommands();
        ASSERT_TRUE(action(id).isEnabled()) << "command " << id << " is disabled";
        action(id).trigger();
    }
    std::string caption() { return frame().windowTitle().toStdString(); }
    std::size_t graphWindows() { return frame().graphWindows().size(); }
};

// A copy of an example project in `folder`, its note replaced by `note`.
std::string CopyExample(const std::string& example, const std::string& folder,
                        const std::string& note = "");
