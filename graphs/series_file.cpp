/*
 * Writes the header and data files of a series, and works back from files on disk to the series
 * they belong to. Writing goes from the document's tag to file names and then to text produced for
 * either the header or the data part. The way back strips possible case numbers from a file stem
 * and accepts the first candidate whose header file starts with known labels. Only the first bytes
 * of a file are needed for that test.
 */
#include "graphs/series_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "graphs/graph_file.h"
#include "model/number_text.h"
#include "model/text_file.h"
#include "model/word_stream.h"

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
    // The tag is copied under the lock and the lock released at once, so the name check and both
    // file names use the same text and no file is written while this function holds the mutex.
    std::string tag;
    {
        std::lock_guard lock(doc.m_mutex);
        tag = doc.m_szTag;
    }
    if (!WritesSeriesFiles(doc.m_nKind) || !isPlainFileName(tag)) {
        return false;
    }
    bool written = true;
    // Later cases rely on the header from case 1 and write their data file alone.
    if (run.caseIndex == 1) {
        written = writeTextFileAtomically(inFolder(folder, SeriesHeaderFileName(tag)),
                                          GraphFileText(doc, run, GraphFileParts::HeaderOnly));
    }
    // The data file is written first in this expression, so a failed header does not stop it; the
    // result is still false then.
    return writeTextFileAtomically(inFolder(folder, SeriesDataFileName(tag, run.caseIndex)),
                                   GraphFileText(doc, run, GraphFileParts::DataOnly)) &&
           written;
}

std::string SeriesWriteFailureMessage(const std::string& seriesName, const std::string& folder) {
    std::error_code ec;
    // The error-code form keeps a failing lookup of the working directory from throwing while a
    // failure is being reported.
    const std::string shown = folder.empty() ? std::filesystem::current_path(ec).string() : folder;
    return "The files of the series '" + seriesName + "' could not be written in " + shown + ".";
}

std::string SeriesNameFromTitle(std::string_view title) {
    // Without a digit the search gives npos and the whole title is kept; a title that begins with
    // a digit gives an empty name.
    const std::size_t digit = title.find_first_of("0123456789");
    return std::string(title.substr(0, digit));
}

bool IsSeriesHeaderText(std::string_view text) {
    WordStream words(text);
    if (!words.readWord() || !words.readWord()) {
        return false;
    }
    // After two successful reads lastWord holds the second word, the vertical axis label.
    const std::string& label = words.lastWord();
    return label == "Q(t)" || label == "J(t)" || label == "F(E)" || label == "C(t)";
}

bool IsSeriesDataText(std::string_view text) {
    WordStream words(text);
    double value = 0;
    return words.readReal(value);
}

std::vector<std::string> SeriesNamesOfDataFile(std::string_view stem) {
    std::vector<std::string> names;
    // Cut before the k-th last character while the rest is all digits and the case number it
    // forms begins with a digit other than 0.
    for (std::size_t cut = stem.size(); cut > 0; --cut) {
        const char c = stem[cut - 1];
        if (c < '0' || c > '9') {
            break;
        }
        // For "q105" the cuts give "q10" and then "q"; the cut before 0 is passed over but the
        // scan goes on. The test on cut keeps an all-digit stem such as "12" from yielding an
        // empty name, leaving just "1".
        if (c != '0' && cut > 1) {
            names.emplace_back(stem.substr(0, cut - 1));
        }
    }
    return names;
}

std::string SeriesNameOfDataFile(std::string_view stem,
                                 const std::function<bool(const std::string&)>& isHeader) {
    // The candidates come longest first, so with headers for both "q1" and "q" the stem "q12" goes
    // to "q1".
    for (const std::string& name : SeriesNamesOfDataFile(stem)) {
        if (isHeader(SeriesHeaderFileName(name))) {
            return name;
        }
    }
    return SeriesNameFromTitle(stem);
}

std::string FileStart(const std::string& path) {
    constexpr std::size_t kStart = 512;  // a header line is far shorter
    std::error_code ec;
    // Opening a directory as a stream can succeed on some systems, so it is ruled out beforehand.
    if (std::filesystem::is_directory(path, ec)) {
        return "";
    }
    std::ifstream in(path, std::ios::binary);
    std::string start(kStart, '\0');
    in.read(start.data(), static_cast<std::streamsize>(kStart));
    // A file shorter than the buffer ends the read in a failed state, yet gcount still tells how
    // many bytes arrived; a file that did not open gives 0 and an empty string.
    start.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
    return start;
}

std::string SeriesNameOfDataFileIn(const std::string& folder, std::string_view stem) {
    return SeriesNameOfDataFile(stem, [&folder](const std::string& header) {
        return IsSeriesHeaderText(FileStart(inFolder(folder, header)));
    });
}

int CountSeriesDataFiles(const std::string& stem) {
    int found = 0;
    for (;;) {
        // Counting stops at the first gap: with cases 1, 2 and 4 present the result is 2.
        std::ifstream in(stem + formatInt(found + 1) + ".zel", std::ios::binary);
        std::string word;
        if (!in || !(in >> word)) {
            return found;
        }
        ++found;
    }
}
