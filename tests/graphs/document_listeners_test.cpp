// The document list tells every listener of each document made and removed, in the order the
// listeners were added; a listener added twice is told once, a removed one no more.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphs/document_list.h"

namespace {

using Log = std::vector<std::string>;

class NamedListener : public DocumentListener {
  public:
    NamedListener(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void documentCreated(CZelDoc& doc) override {
        log_.push_back(name_ + " created " + doc.m_szTitle);
    }
    void documentClosing(CZelDoc& doc) override {
        log_.push_back(name_ + " closing " + doc.m_szTitle);
    }
    void documentClosed() override { log_.push_back(name_ + " closed"); }

  private:
    std::string name_;
    Log& log_;
};

std::unique_ptr<CZelDoc> titled(const std::string& title) {
    auto doc = std::make_unique<CZelDoc>();
    doc->m_szTitle = title;
    return doc;
}

TEST(DocumentListeners, EveryListenerIsToldInTheOrderItWasAdded) {
    Log log;
    NamedListener count("count", log);
    NamedListener windows("windows", log);
    DocumentList list;
    AddDocumentListener(list, count);
    AddDocumentListener(list, windows);
    AddDocumentListener(list, count);  // already there: still told once

    CZelDoc& doc = AddDocument(list, titled("A"));
    ASSERT_TRUE(RemoveDocument(list, doc));
    TellDocumentClosed(list);

    EXPECT_EQ(log, (Log{"count created A", "windows created A", "count closing A",
                        "windows closing A", "count closed", "windows closed"}));
    EXPECT_TRUE(list.documents.empty());
}

TEST(DocumentListeners, ARemovedListenerIsToldNothingMore) {
    Log log;
    NamedListener count("count", log);
    NamedListener windows("windows", log);
    DocumentList list;
    AddDocumentListener(list, count);
    AddDocumentListener(list, windows);
    RemoveDocumentListener(list, count);
    RemoveDocumentListener(list, count);  // no longer there: nothing

    CZelDoc& doc = AddDocument(list, titled("B"));
    CZelDoc stranger;
    EXPECT_FALSE(RemoveDocument(list, stranger));  // not in the list: nobody is told
    ASSERT_TRUE(RemoveDocument(list, doc));
    TellDocumentClosed(list);

    EXPECT_EQ(log, (Log{"windows created B", "windows closing B", "windows closed"}));
}

}  // namespace
