/*
 * Runs setup commands on a project without a window: their hooks refresh the structure or close
 * the graphs, commandPassed turns the outcome into a status, and SaveProjectAs stores the project.
 */
#include "batch/setup_session.h"

#include "engine/run/structure_refresh.h"
#include "model/project_file.h"

// The first hook keeps its outcome in `refresh` for commandPassed. Both hooks capture `this`, so
// the session must stay where it was built.
SetupSession::SetupSession()
    : engine(project, run, documents, dialogs),
      setup{project, run, dialogs, [this] { refresh = RefreshEntireStructure(engine); },
            [this] {
                GraphCommandContext commands = GraphCommands(engine);
                CloseAllGraphs(commands, run.drawEnabled);
            }} {}

Status SetupSession::commandPassed(const std::string& what) const {
    if (!dialogs.messages.empty()) {
        return Status::refused(what + ": " + dialogs.firstMessage());
    }
    if (!refresh) {
        return Status::refused(what + ": " + refresh.message);
    }
    return Status::success();
}

Status SaveProjectAs(Project& project, const std::string& path) {
    // The title changes before the write and stays changed when the write fails.
    project.title = titleFromFileName(path);
    if (!writeProject(project, path)) {
        return Status::refused(path + ": cannot write the project file");
    }
    return Status::success();
}
