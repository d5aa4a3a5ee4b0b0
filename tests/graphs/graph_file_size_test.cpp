// A graph file larger than any graph file of ours, or a device or a pipe, is refused with a
// message before it is read, instead of being taken (unread) for an empty series data file.

#include <gtest/gtest.h>

#include <filesystem>

#include "graphs/graph_file.h"
#include "graphs/graph_reader.h"
#include "support/scripted_messages.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(GraphFileSize, AFileLargerThanAnyGraphOrNoRegularFileIsRefusedWithAMessage) {
    TempDir dir;
    // A series header beside it: unread, the large data file would load as a graph of zeros.
    writeFileBytes(dir.file("q.zel"), "t\tQ(t)\t5\t0\t100\t50\t0\t0\r\n");
    writeFileBytes(dir.file("q1.zel"), "");
    fs::resize_file(dir.file("q1.zel"), kMaxGraphFileBytes + 1);
    GraphRunInfo run;
    run.gridPoints = 300;
    run.dz = 4e-10;
    run.dt = 5e-15;
    struct Case {
        std::string path;
        const char* message;
    };
    for (const Case& c : {Case{dir.file("q1.zel"), kGraphFileTooLargeMessage},
                          Case{"/dev/zero", kGraphFileNotRegularMessage}}) {
        SCOPED_TRACE(c.path);
        ScriptedMessages messages;
        CZelDoc doc;
        ReadGraphDocument(doc,
                          {DocumentRequest::FromFile, c.path, fs::path(c.path).filename().string()},
                          run, messages);
        EXPECT_EQ(doc.m_nKind, std::nullopt);
        EXPECT_TRUE(doc.m_pSeries.empty());
        EXPECT_EQ(messages.messages, std::vector<std::string>{c.message});
    }
    EXPECT_EQ(kMaxGraphFileBytes, 430'004'096u);
}

}  // namespace
