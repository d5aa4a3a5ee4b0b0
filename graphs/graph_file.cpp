/*
 * Turns a graph document into tab-separated text and puts it on disk. SaveGraph picks the
 * destination from the facts of the kind and the tag: series files, or one file chosen in a
 * dialog. For a chosen file it calls GraphFileText, which holds the document's mutex while the
 * helpers build the header and data lines, so SaveGraph must be entered without that mutex. Steps
 * and times are scaled to Å and fs in the header, while positions and times in the data lines stay
 * in metres and seconds.
 */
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

// The text of one header field of the document. The caller holds the document's mutex.
std::string headerField(HeaderField field, const CZelDoc& doc, const GraphRunInfo& run) {
    switch (field) {
        case HeaderField::GridStep:
            return formatReal(run.dz * units::kMetresToAngstrom);
        case HeaderField::TimeStep:
            return formatReal(run.dt * units::kSecondsToFemtoseconds);
        case HeaderField::From:
            return formatReal(doc.m_dFrom);
        case HeaderField::To:
            return formatReal(doc.m_dTo);
        case HeaderField::DisplayTime:
            return formatReal(doc.displayTimeFs());
        case HeaderField::TemporalMultiple:
            return formatReal(doc.temporalMultiple());
        case HeaderField::Time:
            // Elapsed steps times dt gives seconds, scaled here to fs. The reader keeps only the
            // integer part of this field.
            return formatReal(run.elapsedSteps * run.dt * units::kSecondsToFemtoseconds);
        case HeaderField::Count:
            return formatInt(doc.m_nCount);
        case HeaderField::SpatialMultiple:
            return formatInt(doc.m_nSpatialMultiple);
        case HeaderField::SpectrumType:
            return formatInt(doc.m_nSpectrum);
    }
    return "";
}

// The labels, then the fields of the kind, each but the last followed by a tab. The caller holds
// the document's mutex.
std::string headerLine(const GraphKindFacts& facts, const CZelDoc& doc, const GraphRunInfo& run) {
    // The labels already end with a tab, so the first field follows without a separator:
    // "t\tQ(t)\t", then the time step.
    std::string line(facts.headerLabels);
    bool first = true;
    for (const HeaderField field : facts.headerFields) {
        if (!first) {
            line += '\t';
        }
        line += headerField(field, doc, run);
        first = false;
    }
    if (facts.headerEndsWithTab) {
        line += '\t';
    }
    line += '\n';
    return line;
}

// An index outside the array reads as 0. The loops in dataLines are already capped by the array
// sizes, so this is a second guard.
double entryOrZero(const std::vector<double>& values, long long index) {
    return index >= 0 && index < static_cast<long long>(values.size())
               ? values[static_cast<std::size_t>(index)]
               : 0.0;
}

// The caller holds the document's mutex. Lines beyond the document's arrays are not written.
std::string dataLines(const GraphKindFacts& facts, const CZelDoc& doc, const GraphRunInfo& run) {
    std::string out;
    if (facts.arrays == GraphArrays::DensityAndPotential) {
        const GridRange range = DensityGridRange(doc.m_dFrom, doc.m_dTo, run.dz);
        // The range follows from the document's ends and the run's dz, but the arrays may be
        // shorter. The shorter array sets the limit, so every line has both W and V.
        const long long lines = std::min<long long>(
            range.count(),
            static_cast<long long>(std::min(doc.m_pDensity.size(), doc.m_pPotential.size())));
        for (long long k = 0; k < lines; ++k) {
            // The arrays start at the first grid point of the range, so k indexes them while i is
            // the point's index on the whole grid.
            const long long i = range.first + k;
            appendFields(out, {formatReal(static_cast<double>(i) * run.dz),
                               formatReal(entryOrZero(doc.m_pDensity, k)),
                               formatReal(entryOrZero(doc.m_pPotential, k))});
        }
    } else if (facts.arrays == GraphArrays::TimeSeries) {
        // Entry 0 of the series is not a sample, so an array of 101 entries yields at most samples
        // 1 to 100. The size is made signed before 1 is subtracted: an empty array then gives -1
        // and no lines, where an unsigned size would wrap to a huge count.
        const long long samples =
            std::min<long long>(SampleCount(doc.displayTimeFs(), run.dt),
                                static_cast<long long>(doc.m_pSeries.size()) - 1);
        for (long long i = 1; i <= samples; ++i) {
            // Sample 1 belongs to step m_nCount: with m_nCount at 501, samples 1, 2 and 3 are
            // stamped 501, 502 and 503 times dt.
            appendFields(out, {formatReal(static_cast<double>(doc.m_nCount + i - 1) * run.dt),
                               formatReal(entryOrZero(doc.m_pSeries, i))});
        }
    } else if (facts.arrays == GraphArrays::Spectrum) {
        // Here m_nCount counts energy intervals, so there is one more point than that. From 0 to 1
        // eV with 4 intervals, the lines are at 0, 0.25, 0.5, 0.75 and 1.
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
    // One lock spans header and data, so both describe the same state of the document. The helpers
    // rely on it and take none themselves.
    std::lock_guard lock(doc.m_mutex);
    if (!doc.m_nKind) {
        return "";
    }
    const GraphKindFacts& facts = KindFacts(*doc.m_nKind);
    std::string text;
    // HeaderAndData passes both this test and the next, which puts the header first.
    if (parts != GraphFileParts::DataOnly) {
        text += headerLine(facts, doc, run);
    }
    if (parts != GraphFileParts::HeaderOnly) {
        text += dataLines(facts, doc, run);
    }
    return text;
}

bool SaveGraph(const CZelDoc& doc, const GraphRunInfo& run, const std::string& seriesFolder,
               MessagePort& dialogs) {
    if (!doc.m_nKind) {
        return false;
    }
    // This test must come before the one on the tag: density graphs carry tags such as "WAVE" that
    // are not series names and would otherwise be taken for one.
    if (!KindFacts(*doc.m_nKind).seriesFiles) {
        const auto path =
            dialogs.saveFile({"Save Graph", kGraphFileFilter, kGraphFileExtension, ""});
        // Cancel returns false without a message, so the caller cannot tell it from a failed write
        // by the result alone.
        if (!path) {
            return false;
        }
        return writeChosenFile(*path, GraphFileText(doc, run, GraphFileParts::HeaderAndData),
                               dialogs);
    }
    if (!doc.m_szTag.empty()) {
        if (WriteSeriesFiles(doc, run, seriesFolder)) {
            return true;
        }
        dialogs.message(SeriesWriteFailureMessage(doc.m_szTag, seriesFolder));
        return false;
    }
    // Without a series name, header and data go into one file, which can be opened again without a
    // series header beside it.
    const auto path = dialogs.saveFile({"", kGraphFileFilter, kGraphFileExtension, ""});
    if (!path) {
        return false;
    }
    return writeChosenFile(*path, GraphFileText(doc, run, GraphFileParts::HeaderAndData), dialogs);
}
