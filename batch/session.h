#pragma once

// One project opened as Open Project opens it, with its own run state, graph documents and
// dialogs: the desktop program's one calculation, made as many times as a batch run has workers.

#include <string>
#include <vector>

#include "batch/batch_dialogs.h"
#include "batch/cli_args.h"
#include "engine/run/calculation.h"
#include "engine/run/open_project.h"
#include "graphs/document_list.h"
#include "model/project_file.h"

struct Session {
    Session(const ProjectSource& source, const std::string& seriesFolder);
    // A copy of a project already open (the desktop's, for the cases its helpers run).
    Session(const Project& copied, const std::string& seriesFolder);

    Project project;
    RunState run;
    DocumentList documents;
    BatchDialogs dialogs;
    EngineContext context;
    // The graphs with a series name, in the order they were made.
    std::vector<CZelDoc*> tagged;
};

// The rest of Open Project: the title from the file name, the grid, the entire-structure
// refresh. Refused with the engine's message.
Status OpenSession(Session& session);

// Makes the graphs through the new-graph commands, their dialogs answered from `graphs`; with no
// graph asked for, one transmitted-charge graph with the dialog's defaults, named after the
// project. Any message of the dialogs' checks is a failure, with that message.
Status MakeGraphs(Session& session, const std::vector<CliGraph>& graphs);

// The name of a graph kind for messages ("charge graph").
std::string GraphKindName(GraphKind kind);
