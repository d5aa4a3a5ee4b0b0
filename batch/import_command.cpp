#include "batch/import_command.h"

#include "batch/output_paths.h"
#include "batch/session.h"
#include "batch/setup_session.h"
#include "setup/structure_import.h"

namespace {

// The project as `info` and `run` will open it from the file: the text written and read back
// (reals to six significant digits), then the grid and the refresh. Refused with their message.
bool OpensAsSaved(const Project& project, const std::string& path, std::string& error) {
    ProjectSource source;
    source.path = path;
    std::string why;
    if (!readProjectText(projectFileText(project), source.project, source.caseStart)) {
        why = "it does not read back.";
    } else {
        Session session(source, "");
        Status opened = OpenSession(session);
        if (opened) {
            return true;
        }
        why = std::move(opened.message);
    }
    error = path +
            ": as this file would hold it (six significant digits), the structure is "
            "refused: " +
            why + " Nothing was written.";
    return false;
}

}  // namespace

int ImportCommand(const CliImport& options, std::ostream& out, std::ostream& err) {
    std::string error;
    if (const Status apart = CheckOutputsApart({{"structure table", options.table}},
                                               {{"project file", options.out}});
        !apart) {
        err << "zelmora-cli: " << apart.message << "\n";
        return 1;
    }
    SetupSession session;
    session.dialogs.fileToOpen = options.table;
    session.dialogs.importValues = options;
    ImportStructureFile(session.setup);
    if (session.commandPassed(options.table, error) && !session.project.hasStructure()) {
        error = options.table + ": nothing was imported";
    }
    if (error.empty()) {
        session.project.title = titleFromFileName(options.out);
        OpensAsSaved(session.project, options.out, error);
    }
    if (!error.empty() || !SaveProjectAs(session.project, options.out, error)) {
        err << "zelmora-cli: " << error << "\n";
        return 1;
    }
    out << options.out << ": " << session.project.regionCount << " regions\n";
    return 0;
}
