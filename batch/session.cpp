/*
 * Sets up one calculation and its graphs for batch work. A Session is constructed from a project
 * source or a copied project, OpenSession then builds it, and MakeGraphs adds the graphs. Both
 * functions work through the session's context and dialogs, and a message left in the dialogs
 * counts as a failure even when the engine call itself succeeded.
 */
#include "batch/session.h"

#include "graphs/graph_kind_table.h"

// The context is made from the other members before this body fills the project, so it has to stay
// declared after them.
Session::Session(const ProjectSource& source, const std::string& seriesFolder)
    : context(project, run, documents, dialogs, seriesFolder) {
    AdoptProjectSource(source, project, run);
    project.title = titleFromFileName(source.path);
}

Session::Session(const Project& copied, const std::string& seriesFolder)
    : project(copied), context(project, run, documents, dialogs, seriesFolder) {}

Status OpenSession(Session& s) {
    if (!s.project.hasStructure()) {
        return Status::refused(s.project.title + ": the project holds no quantum structure");
    }
    if (Status status = BuildOpenedProject(s.context); !status) {
        return status;
    }
    if (!s.dialogs.messages.empty()) {
        return Status::refused(s.dialogs.firstMessage());
    }
    return Status::success();
}

std::string GraphKindName(GraphKind kind) {
    return std::string(KindFacts(kind).name);
}

namespace {

Status MakeGraph(Session& s, GraphKind kind) {
    s.run.graphRequest = RequestCode(kind);
    GraphCommandContext commands = GraphCommands(s.context);
    CZelDoc& doc = NewGraph(commands, kind);
    if (!s.dialogs.messages.empty()) {
        return Status::refused(GraphKindName(kind) + ": " + s.dialogs.firstMessage());
    }
    // The list holds bare pointers and owns nothing; a document whose kind writes no series files,
    // or whose tag is empty, is left out.
    if (WritesSeriesFiles(doc.m_nKind) && !doc.m_szTag.empty()) {
        s.tagged.push_back(&doc);
    }
    return Status::success();
}

}  // namespace

Status MakeGraphs(Session& s, const std::vector<CliGraph>& graphs) {
    if (graphs.empty()) {
        s.dialogs.graph.reset();
        s.dialogs.defaultSeriesName = s.project.title;
        return MakeGraph(s, GraphKind::Charge);
    }
    for (const CliGraph& g : graphs) {
        // The dialogs answer from this entry, so it is set before the graph is made. The first
        // failure returns at once, and nothing here removes the graphs made earlier.
        s.dialogs.graph = g;
        if (Status made = MakeGraph(s, g.kind); !made) {
            return made;
        }
    }
    s.dialogs.graph.reset();
    return Status::success();
}
