#pragma once

// The open graph documents, in the order they were made (the order the calculation feeds them),
// and the listeners told when one is made or removed (the run control counts them, the desktop
// makes and removes their windows).

#include <memory>
#include <vector>

#include "graphs/zel_doc.h"

class DocumentListener {
  public:
    virtual ~DocumentListener() = default;
    // A document has been made (the worker is held): show it in a new window.
    virtual void documentCreated(CZelDoc& doc) = 0;
    // A document is about to be deleted (the worker is held): remove its window.
    virtual void documentClosing(CZelDoc& doc) = 0;
    // A document has been closed and the worker released again: one graph window fewer; when
    // none is left the calculation ends.
    virtual void documentClosed() = 0;
};

struct DocumentList {
    // Changed only while the worker is held, so the worker may walk it inside the graph feed.
    std::vector<std::unique_ptr<CZelDoc>> documents;
    // Told of every change in the order they were added.
    std::vector<DocumentListener*> listeners;
};

// Adds a listener after the ones already there; nothing when it is there already.
void AddDocumentListener(DocumentList& list, DocumentListener& listener);
// Removes a listener; nothing when it is not there.
void RemoveDocumentListener(DocumentList& list, DocumentListener& listener);

// Appends a document and tells the listeners. The caller holds the worker.
CZelDoc& AddDocument(DocumentList& list, std::unique_ptr<CZelDoc> doc);
// Releases the document's arrays, tells the listeners and deletes it. The caller holds the worker
// and calls TellDocumentClosed once it has released it. Returns false when `doc` is not in the
// list.
bool RemoveDocument(DocumentList& list, CZelDoc& doc);
// Sends documentClosed() to every listener, for one document closed.
void TellDocumentClosed(DocumentList& list);
