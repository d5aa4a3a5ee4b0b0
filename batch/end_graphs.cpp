/*
 * Names the graph files written at the end of a run, checks those names against the files of the
 * tagged series, and produces their text. All three functions walk the documents in the same order
 * and pass over those without a kind, so name i and text i belong to the same graph; a change to
 * that rule has to be made in all of them.
 */
#include "batch/end_graphs.h"

#include <map>

#include "graphs/graph_file.h"
#include "graphs/graph_kind_table.h"
#include "graphs/series_collisions.h"
#include "model/number_text.h"

namespace {

bool HasSeriesName(const CZelDoc& doc) {
    return WritesSeriesFiles(doc.m_nKind) && !doc.m_szTag.empty();
}

}  // namespace

std::vector<std::string> EndGraphFileNames(const DocumentList& documents) {
    std::vector<std::string> names;
    std::map<GraphKind, int> unnamed;  // graphs of each kind without a series name so far
    for (const auto& doc : documents.documents) {
        if (!doc->m_nKind) {
            continue;
        }
        if (HasSeriesName(*doc)) {
            names.push_back(SeriesEndFileName(doc->m_szTag));
            continue;
        }
        // Counted per kind, and the first graph gets no number: two unnamed density graphs become
        // density-end.zel and density-end-2.zel.
        const int n = ++unnamed[*doc->m_nKind];
        names.push_back(std::string(KindFacts(*doc->m_nKind).fileWord) + "-end" +
                        (n > 1 ? "-" + formatInt(n) : std::string()) + ".zel");
    }
    return names;
}

Status CheckEndGraphFileNames(const DocumentList& documents) {
    const std::vector<std::string> names = EndGraphFileNames(documents);
    std::size_t k = 0;
    for (const auto& doc : documents.documents) {
        if (!doc->m_nKind) {
            continue;
        }
        // k moves only for documents with a kind, which keeps it in step with the list of names.
        const std::string& name = names[k++];
        for (const auto& other : documents.documents) {
            // A graph is not compared with itself; only the series name of another graph can clash
            // with its end file.
            if (other.get() == doc.get() || !HasSeriesName(*other) ||
                !SeriesWritesFile(other->m_szTag, name)) {
                continue;
            }
            return Status::refused("the series name '" + other->m_szTag + "' would also write " +
                                   name + ", the end-of-run file of the graph \"" + doc->m_szTitle +
                                   "\"; please choose another series name");
        }
    }
    return Status::success();
}

std::vector<std::string> EndGraphTexts(EngineContext& context) {
    for (const auto& doc : context.documents.documents) {
        // Density graphs are refreshed before any text is made, so that the texts below show their
        // refreshed state.
        if (doc->m_nKind == GraphKind::Density) {
            RefreshGraphsAfterCase(context.project, context.run, *doc, context.feed);
        }
    }
    const GraphRunInfo run = MakeGraphRunInfo(context.project, context.run);
    std::vector<std::string> texts;
    for (const auto& doc : context.documents.documents) {
        if (doc->m_nKind) {
            texts.push_back(GraphFileText(*doc, run, GraphFileParts::HeaderAndData));
        }
    }
    return texts;
}
