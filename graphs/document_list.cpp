#include "graphs/document_list.h"

#include <algorithm>

CZelDoc& AddDocument(DocumentList& list, std::unique_ptr<CZelDoc> doc) {
    CZelDoc& added = *doc;
    list.documents.push_back(std::move(doc));
    if (list.listener) {
        list.listener->documentCreated(added);
    }
    return added;
}

bool RemoveDocument(DocumentList& list, CZelDoc& doc) {
    const auto found = std::find_if(list.documents.begin(), list.documents.end(),
                                    [&](const auto& entry) { return entry.get() == &doc; });
    if (found == list.documents.end()) {
        return false;
    }
    doc.OnCloseDocument();
    if (list.listener) {
        list.listener->documentClosing(doc);
    }
    list.documents.erase(found);
    return true;
}
