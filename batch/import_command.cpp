/*
 * Builds a new project from a structure table and writes it to the output path. A SetupSession
 * stands in for the import dialog: it holds the answers, runs the import on its own project and
 * turns the outcome into a Status. That Status is then carried through the structure check, the
 * trial reopening and the save, so the first refusal skips the steps after it and ends in one
 * message.
 */
#include "batch/import_command.h"

#include "batch/output_paths.h"
#include "batch/session.h"
#include "batch/setup_session.h"
#include "setup/structure_import.h"

namespace {

// The project as `info` and `run` will open it from the file: the text written and read back
// (reals to six significant digits), then the grid and the refresh. Refused with their message.
Status OpensAsSaved(const Project& project, const std::string& path) {
    ProjectSource source;
    source.path = path;
    std::string why;
    if (!readProjectText(projectFileText(project), source.project, source.caseStart)) {
        why = "it does not read back.";
    } else {
        Session session(source, "");
        Status opened = OpenSession(session);
        // The run state that opening builds belongs to this local session and is dropped with it;
        // the caller's project stays as it was.
        if (opened) {
            return opened;
        }
        why = std::move(opened.message);
    }
    return Status::refused(path +
                           ": as this file would hold it (six significant digits), the "
                           "structure is refused: " +
                           why + " Nothing was written.");
}

}  // namespace

int ImportCommand(const CliImport& options, std::ostream& out, std::ostream& err) {
    if (const Status apart = CheckOutputsApart({{"structure table", options.table}},
                                               {{"project file", options.out}});
        !apart) {
        err << "zelmora-cli: " << apart.message << "\n";
        return 1;
    }
    SetupSession session;
    // The answers must be in place before the import runs, since it takes the file and values from
    // the dialogs.
    session.dialogs.fileToOpen = options.table;
    session.dialogs.importValues = options;
    ImportStructureFile(session.setup);
    Status imported = session.commandPassed(options.table);
    // An import can pass and still leave the project without a structure, which would otherwise be
    // saved.
    if (imported && !session.project.hasStructure()) {
        imported = Status::refused(options.table + ": nothing was imported");
    }
    if (imported) {
        // The title is set before the check, so the project checked is the one saved.
        session.project.title = titleFromFileName(options.out);
        imported = OpensAsSaved(session.project, options.out);
    }
    if (imported) {
        imported = SaveProjectAs(session.project, options.out);
    }
    if (!imported) {
        err << "zelmora-cli: " << imported.message << "\n";
        return 1;
    }
    out << options.out << ": " << session.project.regionCount << " regions\n";
    return 0;
}
