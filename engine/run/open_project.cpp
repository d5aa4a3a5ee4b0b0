#include "engine/run/open_project.h"

#include <filesystem>
#include <fstream>

#include "engine/grid.h"
#include "engine/run/structure_refresh.h"
#include "model/text_file.h"

bool ReadProjectSource(const std::string& path, ProjectSource& source, std::string& error) {
    source.path = path;
    std::string text;
    const FileRead read = readFileWithin(path, kMaxProjectFileBytes, text);
    if (read == FileRead::Done && readProjectText(text, source.project, source.caseStart)) {
        return true;
    }
    std::error_code ec;
    if (read == FileRead::TooLarge || read == FileRead::NotRegular) {
        error = path + ": " + FileRefusalText(read, kMaxProjectFileBytes, ProjectFileWhat()) +
                "; not read";
    } else if (!std::filesystem::exists(path, ec)) {
        error = path + ": no such file";
    } else if (std::filesystem::is_directory(path, ec)) {
        error = path + ": is a folder, not a project file";
    } else if (std::ifstream(path).fail()) {
        error = path + ": cannot open this file for reading";
    } else if (read == FileRead::Failed) {
        error = path + ": cannot be read";
    } else {
        error = path + ": not a project file this program can read (malformed or incomplete)";
    }
    return false;
}

void AdoptProjectSource(const ProjectSource& source, Project& project, RunState& run) {
    project = source.project;
    applyCaseStart(run, source.caseStart);
}

EngineStatus BuildOpenedProject(EngineContext& context) {
    if (EngineStatus status = BuildGrid(context.project, context.run); !status) {
        return status;
    }
    return RefreshEntireStructure(context);
}
