/*
 * Keeps the open graph documents and passes their making and removal on to the listeners. The list
 * owns its documents but only points to its listeners, so a listener must be removed before it is
 * destroyed. Closing takes two calls: RemoveDocument under the worker hold, then
 * TellDocumentClosed after it.
 */
#include "graphs/document_list.h"

#include <algorithm>

namespace {

// Calls `tell` on each listener in turn; a listener adds or removes none while it is told.
template <typename Tell>
void tellListeners(const DocumentList& list, Tell tell) {
    for (DocumentListener* listener : list.listeners) {
        tell(*listener);
    }
}

}  // namespace

void AddDocumentListener(DocumentList& list, DocumentListener& listener) {
    if (std::find(list.listeners.begin(), list.listeners.end(), &listener) ==
        list.listeners.end()) {
        list.listeners.push_back(&listener);
    }
}

void RemoveDocumentListener(DocumentList& list, DocumentListener& listener) {
    std::erase(list.listeners, &listener);
}

CZelDoc& AddDocument(DocumentList& list, std::unique_ptr<CZelDoc> doc) {
    // Taken before the move empties `doc`; it stays valid when the vector grows, since only the
    // owning pointers move.
    CZelDoc& added = *doc;
    list.documents.push_back(std::move(doc));
    tellListeners(list, [&added](DocumentListener& listener) { listener.documentCreated(added); });
    return added;
}

bool RemoveDocument(DocumentList& list, CZelDoc& doc) {
    const auto found = std::find_if(list.documents.begin(), list.documents.end(),
                                    [&](const auto& entry) { return entry.get() == &doc; });
    if (found == list.documents.end()) {
        return false;
    }
    doc.OnCloseDocument();
    // Listeners are told before the erase, which deletes the document and leaves `doc` dangling.
    tellListeners(list, [&doc](DocumentListener& listener) { listener.documentClosing(doc); });
    list.documents.erase(found);
    return true;
}

void TellDocumentClosed(DocumentList& list) {
    tellListeners(list, [](DocumentListener& listener) { listener.documentClosed(); });
}
