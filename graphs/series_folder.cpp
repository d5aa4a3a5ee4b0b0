#include "graphs/series_folder.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "graphs/graph_kind_table.h"
#include "graphs/series_collisions.h"
#include "graphs/series_file.h"
#include "model/text_file.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".zel";
constexpr std::size_t kLongestCaseNumber = 18;  // digits that fit a long long

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.empty() ? name : (fs::path(folder) / name).string();
}

// The series whose header file is in the folder and of which the data file `stem` + ".zel" is a
// case: the longest such name, or nothing.
std::optional<std::string> ownerWithHeader(const std::string& folder, std::string_view stem) {
    for (const std::string& name : SeriesNamesOfDataFile(stem)) {
        if (IsSeriesHeaderText(FileStart(inFolder(folder, SeriesHeaderFileName(name))))) {
            return name;
        }
    }
    return std::nullopt;
}

ForeignSeriesFile foreignCase(const std::string& file, std::string_view stem,
                              const std::string& owner) {
    return {file, owner, std::string(stem.substr(owner.size()))};
}

// What the file `name` of the folder, which `seriesName` writes, is when it belongs to another
// series.
std::optional<ForeignSeriesFile> foreignFile(std::string_view seriesName, const std::string& folder,
                                             const std::string& name, long long firstCase,
                                             long long lastCase) {
    const std::string_view stem = std::string_view(name).substr(0, name.size() - kExtension.size());
    const std::string_view rest = stem.substr(seriesName.size());
    const std::string start = FileStart(inFolder(folder, name));
    if (rest.empty()) {
        // The series' own header file, written with case 1; a data file there is a case of a
        // shorter name.
        if (firstCase > 1 || lastCase < 1 || !IsSeriesDataText(start)) {
            return std::nullopt;
        }
        const std::vector<std::string> owners = SeriesNamesOfDataFile(stem);
        if (owners.empty()) {
            return std::nullopt;
        }
        const auto owner = ownerWithHeader(folder, stem);
        return foreignCase(name, stem, owner ? *owner : owners.back());
    }
    if (rest.size() > kLongestCaseNumber || rest.front() < '1' || rest.front() > '9') {
        return std::nullopt;  // the end-of-run graph file, or a case no run reaches
    }
    const long long caseNumber = std::stoll(std::string(rest));
    if (caseNumber < firstCase || caseNumber > lastCase) {
        return std::nullopt;
    }
    if (IsSeriesHeaderText(start)) {
        return ForeignSeriesFile{name, std::string(stem), ""};
    }
    if (!IsSeriesDataText(start)) {
        return std::nullopt;
    }
    const auto owner = ownerWithHeader(folder, stem);
    if (!owner || *owner == seriesName) {
        return std::nullopt;  // a case of this series from an earlier run
    }
    return foreignCase(name, stem, *owner);
}

bool writesSeries(const CZelDoc& doc) {
    return WritesSeriesFiles(doc.m_nKind) && isPlainFileName(doc.m_szTag);
}

}  // namespace

std::optional<ForeignSeriesFile> FindForeignSeriesFile(std::string_view seriesName,
                                                       const std::string& folder,
                                                       long long firstCase, long long lastCase) {
    std::vector<std::string> written;  // the files of the folder the series writes
    std::error_code ec;
    const fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    // A folder that cannot be listed holds nothing to write over.
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code kind;
        if (SeriesWritesFile(seriesName, name) && it->is_regular_file(kind)) {
            written.push_back(std::move(name));
        }
    }
    std::sort(written.begin(), written.end());  // the same file named on every system
    for (const std::string& name : written) {
        if (auto found = foreignFile(seriesName, folder, name, firstCase, lastCase)) {
            return found;
        }
    }
    return std::nullopt;
}

std::string ForeignSeriesFileMessage(std::string_view seriesName, const std::string& folder,
                                     const ForeignSeriesFile& found) {
    std::error_code ec;
    const std::string shown = folder.empty() ? fs::current_path(ec).string() : folder;
    const std::string what =
        found.otherCase.empty()
            ? "the header file of the series '" + found.otherSeries + "'"
            : "case " + found.otherCase + " of the series '" + found.otherSeries + "'";
    return "The series '" + std::string(seriesName) + "' would overwrite " + found.file + " in " +
           shown + ", which is " + what +
           " written there before. Choose another series name or another output folder.";
}

std::optional<std::string> ForeignSeriesFilesRefusal(const DocumentList& documents,
                                                     const std::string& folder, long long firstCase,
                                                     long long lastCase) {
    for (const auto& doc : documents.documents) {
        if (!writesSeries(*doc)) {
            continue;
        }
        if (const auto found = FindForeignSeriesFile(doc->m_szTag, folder, firstCase, lastCase)) {
            return ForeignSeriesFileMessage(doc->m_szTag, folder, *found);
        }
    }
    return std::nullopt;
}
