#include "graphs/series_file.h"

#include <filesystem>
#include <fstream>

#include "graphs/graph_file.h"
#include "model/number_text.h"
#include "model/text_file.h"

namespace {

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) {
        return name;
    }
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::string SeriesHeaderFileName(std::string_view seriesName) {
    return std::string(seriesName) + ".zel";
}

std::string SeriesDataFileName(std::string_view seriesName, int caseIndex) {
    return std::string(seriesName) + formatInt(caseIndex) + ".zel";
}

std::string DefaultSeriesFolder(const std::string& projectPath) {
    if (projectPath.empty()) {
        return "";
    }
    return std::filesystem::path(projectPath).parent_path().string();
}

bool WriteSeriesFiles(const CZelDoc& doc, const GraphRunInfo& run, const std::string& folder) {
    std::string tag;
    {
        std::lock_guard lock(doc.m_mutex);
        tag = doc.m_szTag;
    }
    if (!isGraphKind(doc.m_nKind) || doc.m_nKind == kGraphDensity || !isPlainFileName(tag)) {
        return false;
    }
    bool written = true;
    if (run.caseIndex == 1) {
        written = writeTextFileAtomically(inFolder(folder, SeriesHeaderFileName(tag)),
                                          GraphFileText(doc, run, GraphFileParts::HeaderOnly));
    }
    return writeTextFileAtomically(inFolder(folder, SeriesDataFileName(tag, run.caseIndex)),
                                   GraphFileText(doc, run, GraphFileParts::DataOnly)) &&
           written;
}

std::string SeriesWriteFailureMessage(const std::string& seriesName, const std::string& folder) {
    std::error_code ec;
    const std::string shown = folder.empty() ? std::filesystem::current_path(ec).string() : folder;
    return "The files of the series '" + seriesName + "' could not be written in " + shown + ".";
}

std::string SeriesNameFromTitle(std::string_view title) {
    const std::size_t digit = title.find_first_of("0123456789");
    return std::string(title.substr(0, digit));
}

int CountSeriesDataFiles(const std::string& stem) {
    int found = 0;
    for (;;) {
        std::ifstream in(stem + formatInt(found + 1) + ".zel", std::ios::binary);
        std::string word;
        if (!in || !(in >> word)) {
            return found;
        }
        ++found;
    }
}
