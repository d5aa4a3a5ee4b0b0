/*
 * Opens a project in separate calls: read the file into a ProjectSource, copy that over the live
 * project and run state, then build the grid and refresh the structure.
 */
#include "engine/run/open_project.h"

#include "engine/grid.h"
#include "engine/run/structure_refresh.h"

Status ReadProjectSource(const std::string& path, ProjectSource& source) {
    source.path = path;
    const Status read = readProject(path, source.project, source.caseStart);
    // Assigned on every read, so reusing a source clears an earlier result.
    source.missing = !read && read.message == kNoSuchFile;
    if (!read) {
        return Status::refused(path + ": " + read.message);
    }
    return Status::success();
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
