#include "batch/setup_session.h"

#include "engine/run/structure_refresh.h"
#include "model/project_file.h"

SetupSession::SetupSession()
    : engine(project, run, documents, dialogs),
      setup{project, run, dialogs, [this] { refresh = RefreshEntireStructure(engine); },
            [this] {
                GraphCommandContext commands = GraphCommands(engine);
                CloseAllGraphs(commands, run.drawEnabled);
            }} {}

bool SetupSession::commandPassed(const std::string& what, std::string& error) {
    if (!dialogs.messages.empty()) {
        error = what + ": " + dialogs.firstMessage();
        return false;
    }
    if (!refresh) {
        error = what + ": " + refresh.message;
        return false;
    }
    return true;
}

bool SaveProjectAs(Project& project, const std::string& path, std::string& error) {
    project.title = titleFromFileName(path);
    if (!writeProject(project, path)) {
        error = path + ": cannot write the project file";
        return false;
    }
    return true;
}
