/*
 * Carries out the commands that make, open and close graphs, changing the document list only under
 * a worker hold. New documents pass through createDocument, which fills them from a request,
 * clears a clashing series name and then adds them to the list. Closing removes documents under
 * the hold and sends the closed notices once it has ended.
 */
#include "graphs/graph_commands.h"

#include <string>

#include "graphs/graph_file.h"
#include "graphs/graph_reader.h"
#include "graphs/series_collisions.h"
#include "graphs/series_file.h"
#include "model/number_text.h"

namespace {

// A graph without a series name writes no series files, so it can clash with none.
bool writesSeries(const CZelDoc& doc) {
    return WritesSeriesFiles(doc.m_nKind) && !doc.m_szTag.empty();
}

// A series name whose files would meet those of an open graph is refused: the graph is made
// without one, as for a name that is no plain file name.
void refuseSharedSeriesFiles(CZelDoc& doc, const DocumentList& list, MessagePort& messages) {
    if (!writesSeries(doc)) {
        return;
    }
    for (const auto& other : list.documents) {
        if (!writesSeries(*other)) {
            continue;
        }
        if (const auto file = SharedSeriesFile(doc.m_szTag, other->m_szTag)) {
            messages.message(
                SeriesCollisionMessage(doc.m_szTag, other->m_szTag, other->m_szTitle, *file));
            // Without a name the graph has no series files left to clash, so the first clash ends
            // the search and at most one message appears.
            SetTag(doc, "");
            return;
        }
    }
}

// Makes one document; the caller holds the worker.
CZelDoc& createDocument(GraphCommandContext& context, const GraphRequest& request) {
    auto doc = std::make_unique<CZelDoc>();
    doc->OnNewDocument(request, context.readRunInfo(), context.project, context.dialogs);
    // Done before the document joins the list, so that it is not compared with itself.
    refuseSharedSeriesFiles(*doc, context.documents, context.dialogs);
    return AddDocument(context.documents, std::move(doc));
}

std::string fileNameOf(const std::string& path) {
    // Relies on FolderOfPath giving the start of the path with its last separator: "runs/q3.zel"
    // less "runs/" leaves "q3.zel".
    return path.substr(FolderOfPath(path).size());
}

// The file name without its extension (cut at its last '.').
std::string withoutExtension(const std::string& name) {
    // A name without a dot stays whole, because substr takes npos as "to the end".
    return name.substr(0, name.rfind('.'));
}

void tellClosed(DocumentList& list, int closed) {
    // One notice for each document, as each stands for one graph window fewer.
    for (int k = 0; k < closed; ++k) {
        TellDocumentClosed(list);
    }
}

bool selected(const CZelDoc& doc, GraphSweep sweep) {
    if (sweep == GraphSweep::AllGraphs) {
        // A document that has no graph kind is not selected and stays open.
        return doc.m_nKind.has_value();
    }
    return doc.m_nKind == GraphKind::Density && doc.m_szTag == kEntireStructureTag;
}

}  // namespace

std::string SeriesCollisionMessage(const std::string& seriesName, const std::string& otherName,
                                   const std::string& otherTitle, const std::string& sharedFile) {
    return "The series name '" + seriesName + "' would write " + sharedFile +
           ", which the series '" + otherName + "' of the graph \"" + otherTitle +
           "\" writes as well. The graph is made without a series name.";
}

bool GraphCommandsEnabled(const Project& project) {
    return project.structureKind != StructureForm::none;
}

bool SeriesCommandsEnabled(const Project& project, bool calculation) {
    return !calculation && project.hasRegions() && project.hasStrengths();
}

CZelDoc& NewGraph(GraphCommandContext& context, GraphRequestKind request) {
    HeldWorker held(context.worker);
    return createDocument(context, {request, "", ""});
}

CZelDoc* OpenGraph(GraphCommandContext& context) {
    const auto path =
        context.dialogs.openFile({"Open Graph", kSeriesFileFilter, kGraphFileExtension, ""});
    if (!path) {
        return nullptr;
    }
    // The path is kept as picked, but the name gets the extension .zel: "q3.txt" is named
    // "q3.zel". The dialog has closed before the worker is held.
    const GraphRequest request{DocumentRequest::FromFile, *path,
                               withoutExtension(fileNameOf(*path)) + ".zel"};
    HeldWorker held(context.worker);
    return &createDocument(context, request);
}

int OpenSeries(GraphCommandContext& context, std::atomic<int>& drawEnabled,
               const std::function<void()>& refreshEntireStructure) {
    // The callback may be empty, and calling an empty std::function would throw.
    if (refreshEntireStructure) {
        refreshEntireStructure();
    }
    // Comes before the hold below, because CloseGraphs takes its own and sends its notices after
    // releasing it. The graphs are therefore closed even when the dialog is then cancelled.
    CloseGraphs(context.documents, context.worker, drawEnabled, GraphSweep::AllGraphs);

    HeldWorker held(context.worker);
    const auto path = context.dialogs.openFile({"", kSeriesFileFilter, kGraphFileExtension, ""});
    if (!path) {
        return 0;
    }
    // The picked header file names the series: its data files append 1, 2, ... to the name,
    // which may hold dots of its own ("barrier-0.01.zel", cases "barrier-0.011.zel", ...).
    const std::string name = withoutExtension(fileNameOf(*path));
    const std::string stem = FolderOfPath(*path) + name;
    const int count = CountSeriesDataFiles(stem);
    if (count == 0) {
        // The graphs are closed already: say why nothing came in their place.
        context.dialogs.message("No case of the series '" + name + "' was found: there is no " +
                                stem +
                                "1.zel. Pick the header file of a series (NAME.zel), whose "
                                "cases are NAME1.zel, NAME2.zel, ...");
        return 0;
    }
    // Case numbers start at 1: with the stem "runs/q" and a count of 3, the files are runs/q1.zel
    // to runs/q3.zel, named q1.zel to q3.zel.
    for (int j = 1; j <= count; ++j) {
        createDocument(context, {DocumentRequest::FromFile, stem + formatInt(j) + ".zel",
                                 name + formatInt(j) + ".zel"});
    }
    return count;
}

int CloseGraphs(DocumentList& list, WorkerHold& worker, std::atomic<int>& drawEnabled,
                GraphSweep sweep) {
    int closed = 0;
    {
        // The inner block ends the hold before tellClosed runs, since documentClosed is to arrive
        // with the worker released.
        HeldWorker held(worker);
        drawEnabled = 0;
        // RemoveDocument erases from list.documents, which would break a loop running over it. The
        // copied pointers stay good, as each document is deleted only at its own turn.
        std::vector<CZelDoc*> visit;
        for (const auto& doc : list.documents) {
            visit.push_back(doc.get());
        }
        for (CZelDoc* doc : visit) {
            if (selected(*doc, sweep) && RemoveDocument(list, *doc)) {
                ++closed;
            }
        }
        drawEnabled = 1;
    }
    tellClosed(list, closed);
    return closed;
}

int CloseAllGraphs(GraphCommandContext& context, std::atomic<int>& drawEnabled) {
    return CloseGraphs(context.documents, context.worker, drawEnabled, GraphSweep::AllGraphs);
}

bool CloseGraph(DocumentList& list, WorkerHold& worker, CZelDoc& doc) {
    bool closed = false;
    {
        HeldWorker held(worker);
        closed = RemoveDocument(list, doc);
    }
    // `doc` may be deleted by now, so only the flag is used. A document that was not in the list
    // sends no notice.
    tellClosed(list, closed ? 1 : 0);
    return closed;
}
