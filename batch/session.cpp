#include "batch/session.h"

#include "graphs/graph_kind_table.h"

Session::Session(const ProjectSource& source, const std::string& seriesFolder)
    : context(project, run, documents, dialogs, seriesFolder) {
    AdoptProjectSource(source, project, run);
    project.title = titleFromFileName(source.path);
}

bool OpenSession(Session& s, std::string& error) {
    if (!s.project.hasStructure()) {
        error = s.project.title + ": the project holds no quantum structure";
        return false;
    }
    if (EngineStatus status = BuildOpenedProject(s.context); !status) {
        error = status.message;
        return false;
    }
    if (!s.dialogs.messages.empty()) {
        error = s.dialogs.firstMessage();
        return false;
    }
    return true;
}

std::string GraphKindName(GraphKind kind) {
    return std::string(KindFacts(kind).name);
}

namespace {

bool MakeGraph(Session& s, GraphKind kind, std::string& error) {
    s.run.graphRequest = RequestCode(kind);
    GraphCommandContext commands = GraphCommands(s.context);
    CZelDoc& doc = NewGraph(commands, kind);
    if (!s.dialogs.messages.empty()) {
        error = GraphKindName(kind) + ": " + s.dialogs.firstMessage();
        return false;
    }
    if (WritesSeriesFiles(doc.m_nKind) && !doc.m_szTag.empty()) {
        s.tagged.push_back(&doc);
    }
    return true;
}

}  // namespace

bool MakeGraphs(Session& s, const std::vector<CliGraph>& graphs, std::string& error) {
    if (graphs.empty()) {
        s.dialogs.graph.reset();
        s.dialogs.defaultSeriesName = s.project.title;
        return MakeGraph(s, GraphKind::Charge, error);
    }
    for (const CliGraph& g : graphs) {
        s.dialogs.graph = g;
        if (!MakeGraph(s, g.kind, error)) {
            return false;
        }
    }
    s.dialogs.graph.reset();
    return true;
}
