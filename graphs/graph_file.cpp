#include "graphs/graph_file.h"

#include "graphs/series_file.h"
#include "model/number_text.h"
#include "model/text_file.h"
#include "model/units.h"

namespace {

// Appends the fields, each but the last followed by a tab, and the line end.
void appendFields(std::string& out, std::initializer_list<std::string> fields) {
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) {
            out += '\t';
        }
        out += field;
        first = false;
    }
    out += '\n';
}

// The caller holds the document's mutex.
std::string headerLine(const CZelDoc& doc, const GraphRunInfo& run) {
    const std::string time = formatReal(run.elapsedSteps * run.dt * units::kSecondsToFemtoseconds);
    const std::string dtFs = formatReal(run.dt * units::kSecondsToFemtoseconds);
    std::string line;
    switch (doc.m_nKind) {
        case kGraphDensity:
            line = "z\tW(z)\tV(z)\t";
            appendFields(line, {formatReal(run.dz * units::kMetresToAngstrom),
                                formatReal(doc.m_dFrom), formatReal(doc.m_dTo), time});
            break;
        case kGraphCharge:
        case kGraphCentre:
            line = doc.m_nKind == kGraphCharge ? "t\tQ(t)\t" : "t\tC(t)\t";
            appendFields(line, {dtFs, formatReal(doc.m_dFrom), formatReal(doc.m_dTo),
                                formatReal(doc.m_dSpan), time, formatInt(doc.m_nCount)});
            break;
        case kGraphCurrent:
            line = "t\tJ(t)\t";
            appendFields(line, {dtFs, formatReal(doc.m_dFrom), formatReal(doc.m_dSpan), time,
                                formatInt(doc.m_nCount)});
            break;
        case kGraphSpectrum:
            line = "E\tF(E)\t";
            // The spectrum header ends with one more tab before the line end.
            appendFields(line,
                         {formatReal(doc.m_dFrom), formatReal(doc.m_dTo), formatInt(doc.m_nCount),
                          formatReal(doc.m_dSpan), formatInt(doc.m_nSpatialMultiple),
                          formatInt(doc.m_nSpectrum), time, ""});
            break;
        default:
            break;
    }
    return line;
}

double entryOrZero(const std::vector<double>& values, long long index) {
    return index >= 0 && index < static_cast<long long>(values.size())
               ? values[static_cast<std::size_t>(index)]
               : 0.0;
}

// The caller holds the document's mutex. Lines beyond the document's arrays are not written.
std::string dataLines(const CZelDoc& doc, const GraphRunInfo& run) {
    std::string out;
    if (doc.m_nKind == kGraphDensity) {
        const GridRange range = DensityGridRange(doc.m_dFrom, doc.m_dTo, run.dz);
        const long long lines = std::min<long long>(
            range.count(),
            static_cast<long long>(std::min(doc.m_pDensity.size(), doc.m_pPotential.size())));
        for (long long k = 0; k < lines; ++k) {
            const long long i = range.first + k;
            appendFields(out, {formatReal(static_cast<double>(i) * run.dz),
                               formatReal(entryOrZero(doc.m_pDensity, k)),
                               formatReal(entryOrZero(doc.m_pPotential, k))});
        }
    } else if (isTimeGraph(doc.m_nKind)) {
        const long long samples = std::min<long long>(
            SampleCount(doc.m_dSpan, run.dt), static_cast<long long>(doc.m_pSeries.size()) - 1);
        for (long long i = 1; i <= samples; ++i) {
            appendFields(out, {formatReal(static_cast<double>(doc.m_nCount + i - 1) * run.dt),
                               formatReal(entryOrZero(doc.m_pSeries, i))});
        }
    } else if (doc.m_nKind == kGraphSpectrum) {
        const long long points =
            std::min<long long>(doc.m_nCount, static_cast<long long>(doc.m_pSeries.size()) - 1);
        for (long long i = 0; i <= points; ++i) {
            const double energy =
                doc.m_dFrom + (doc.m_dTo - doc.m_dFrom) / doc.m_nCount * static_cast<double>(i);
            appendFields(out, {formatReal(energy), formatReal(entryOrZero(doc.m_pSeries, i))});
        }
    }
    return out;
}

// Writes the graph to a file the user chose; saying nothing when that fails would let the user
// believe the graph saved.
bool writeChosenFile(const std::string& path, const std::string& text, MessagePort& dialogs) {
    if (writeTextFileAtomically(path, text)) {
        return true;
    }
    dialogs.message("The graph could not be saved as " + path + ": " + WriteFailureReason(path) +
                    ". Any earlier file of that name is unchanged.");
    return false;
}

}  // namespace

std::string GraphFileText(const CZelDoc& doc, const GraphRunInfo& run, GraphFileParts parts) {
    std::lock_guard lock(doc.m_mutex);
    if (!isGraphKind(doc.m_nKind)) {
        return "";
    }
    std::string text;
    if (parts != GraphFileParts::DataOnly) {
        text += headerLine(doc, run);
    }
    if (parts != GraphFileParts::HeaderOnly) {
        text += dataLines(doc, run);
    }
    return text;
}

bool SaveGraph(const CZelDoc& doc, const GraphRunInfo& run, const std::string& seriesFolder,
               MessagePort& dialogs) {
    if (doc.m_nKind == kGraphDensity) {
        const auto path =
            dialogs.saveFile({"Save Graph", kGraphFileFilter, kGraphFileExtension, ""});
        if (!path) {
            return false;
        }
        return writeChosenFile(*path, GraphFileText(doc, run, GraphFileParts::HeaderAndData),
                               dialogs);
    }
    if (!isGraphKind(doc.m_nKind)) {
        return false;
    }
    if (!doc.m_szTag.empty()) {
        if (WriteSeriesFiles(doc, run, seriesFolder)) {
            return true;
        }
        dialogs.message(SeriesWriteFailureMessage(doc.m_szTag, seriesFolder));
        return false;
    }
    const auto path = dialogs.saveFile({"", kGraphFileFilter, kGraphFileExtension, ""});
    if (!path) {
        return false;
    }
    return writeChosenFile(*path, GraphFileText(doc, run, GraphFileParts::HeaderAndData), dialogs);
}
