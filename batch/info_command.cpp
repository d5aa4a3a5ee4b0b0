/*
 * Reads a project file, opens it in a session with an empty output folder, and prints the report
 * lines built from the project and its run state.
 */
#include "batch/info_command.h"

#include "batch/session.h"
#include "engine/packet_band.h"
#include "engine/project_report.h"

int InfoCommand(const CliInfo& options, std::ostream& out, std::ostream& err) {
    ProjectSource source;
    if (const Status read = ReadProjectSource(options.project, source); !read) {
        err << "zelmora-cli: " << read.message << "\n";
        return 1;
    }
    Session session(source, "");
    if (const Status opened = OpenSession(session); !opened) {
        err << "zelmora-cli: " << opened.message << "\n";
        return 1;
    }
    for (const std::string& line : ProjectReportLines(session.project, session.run)) {
        out << line << "\n";
    }
    // A project that a run would refuse still gets its report: this is a note on `err`, and the
    // exit code stays 0.
    if (EngineStatus status = CheckPacketEnergies(session.project, session.run); !status) {
        err << "zelmora-cli: note: run refuses this project: " << status.message << "\n";
    }
    return 0;
}
