#include "setup/project_commands.h"

#include <filesystem>

#include "engine/run/open_project.h"
#include "model/text_file.h"
#include "model/text_limits.h"

namespace {

namespace fs = std::filesystem;

FileDialogRequest ProjectFileRequest(const char* title, const std::string& initialName) {
    return FileDialogRequest{title, kProjectFileFilter, "prj", initialName};
}

// The note dialog: OK stores the text (cut to 99 characters), Cancel keeps the note.
void AskForNote(Project& project, ProjectDialogs& dialogs) {
    if (std::optional<std::string> note = dialogs.projectNote(project.note)) {
        project.note = cutToTextLimit(*note);
    }
}

}  // namespace

std::string ProjectCaption(const Project& project) {
    if (project.title == kUntitled) {
        return kUntitled;
    }
    // No colon without a note to follow it.
    if (project.note.empty()) {
        return cutToTextLimit(project.title);
    }
    return cutToTextLimit(project.title + ": " + project.note);
}

std::string TitleFromCommandLine(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    return cutToTextLimit(name.substr(0, name.find('.')));
}

void OpenProject(EngineContext& engine, ProjectDialogs& dialogs, ProjectCommandState& state,
                 const std::string& commandLine) {
    Project& project = engine.project;
    ++state.openCount;
    const bool startUp = state.openCount == 1;
    std::string path = kUntitled;
    std::string title = kUntitled;
    bool named = false;  // a file given on the command line or chosen in the dialog
    if (startUp) {
        if (!commandLine.empty()) {
            path = commandLine;
            title = TitleFromCommandLine(commandLine);
            named = true;
        }
    } else if (std::optional<std::string> chosen =
                   dialogs.openFile(ProjectFileRequest(kOpenProjectTitle, ""))) {
        path = *chosen;
        title = titleFromFileName(*chosen);
        named = true;
    }
    ProjectSource source;
    source.project = project;
    if (const Status read = ReadProjectSource(path, source); read) {
        AdoptProjectSource(source, project, engine.run);
        project.title = title;
        if (EngineStatus status = BuildOpenedProject(engine); !status) {
            dialogs.message(status.message);
        }
    } else if (named && !source.missing) {
        // A missing file starts a new project of that name without a word; a file that is there
        // but could not be read is told, so that its name in the caption is not taken for a
        // project that opened. Nothing of it was read: every setting stays as it was.
        dialogs.message(read.message);
    }
    project.title = title;
    if (!startUp && title != kUntitled) {
        AskForNote(project, dialogs);
    }
    state.caption = ProjectCaption(project);
}

void SaveProject(Project& project, ProjectDialogs& dialogs, ProjectCommandState& state) {
    state.saveCancelled = 0;
    if (!project.hasStructure()) {
        return;
    }
    if (state.askBeforeSave == 1) {
        const YesNoCancel answer = dialogs.askYesNoCancel(kSaveQuestion);
        if (answer != YesNoCancel::Yes) {
            state.saveCancelled = answer == YesNoCancel::Cancel ? 1 : 0;
            state.askBeforeSave = 0;
            return;
        }
    }
    state.askBeforeSave = 0;
    const std::optional<std::string> chosen =
        dialogs.saveFile(ProjectFileRequest(kSaveProjectTitle, project.title));
    if (!chosen) {
        return;
    }
    const std::string previousTitle = project.title;
    project.title = titleFromFileName(*chosen);
    if (project.note.empty()) {
        AskForNote(project, dialogs);
    }
    const fs::path folder = fs::path(*chosen).parent_path();
    const std::string written = (folder / (project.title + ".prj")).string();
    if (!writeProject(project, written)) {
        // Saying nothing here would let the user believe the project safe.
        dialogs.message("The project could not be saved as " + written + ": " +
                        WriteFailureReason(written) +
                        ". Any earlier file of that name is unchanged.");
        project.title = previousTitle;
        return;
    }
    state.caption = ProjectCaption(project);
}

bool CloseMainWindow(Project& project, ProjectDialogs& dialogs, ProjectCommandState& state) {
    state.askBeforeSave = 1;
    SaveProject(project, dialogs, state);
    return state.saveCancelled != 1;
}
