#include "batch/import_command.h"

#include "batch/output_paths.h"
#include "batch/setup_session.h"
#include "setup/structure_import.h"

int ImportCommand(const CliImport& options, std::ostream& out, std::ostream& err) {
    std::string refused;
    if (!CheckOutputsApart({{"structure table", options.table}}, {{"project file", options.out}},
                           refused)) {
        err << "zelmora-cli: " << refused << "\n";
        return 1;
    }
    SetupSession session;
    session.dialogs.fileToOpen = options.table;
    session.dialogs.importValues = options;
    ImportStructureFile(session.setup);
    std::string error;
    if (session.commandPassed(options.table, error) && !session.project.hasStructure()) {
        error = options.table + ": nothing was imported";
    }
    if (!error.empty() || !SaveProjectAs(session.project, options.out, error)) {
        err << "zelmora-cli: " << error << "\n";
        return 1;
    }
    out << options.out << ": " << session.project.regionCount << " regions\n";
    return 0;
}
