#include "graphs/graph_reader.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "graphs/series_file.h"
#include "model/status.h"
#include "model/text_file.h"
#include "model/units.h"
#include "model/word_stream.h"

namespace {

// The header fields of a graph file.
struct FileHeader {
    GraphKind kind = GraphKind::Density;
    double fileStep = 0;  // kind 0: grid step of the file, Å; time graphs: time step, fs
    double from = 0;
    double to = 100.0;
    double span = 1.0;
    int shownTime = 1;
    int count = 1;
    int spatialMultiple = 0;
    int spectrum = 0;
};

// The file entry for a position measured in file steps. The steps are known to six digits, so a
// position meant to fall exactly halfway (5 fs read at 2.5 fs) can come out a rounding error
// below it; a relative nudge far below that precision lets such ties round up as intended.
long long sourceIndex(double position) {
    return roundToIndex(position * (1 + 1e-12));
}

// The kind a label names; a density graph is never part of a series.
DocumentKind labelKind(const std::string& label, bool densityAllowed) {
    const DocumentKind kind = KindOfLabel(label);
    if (kind && !densityAllowed && !KindFacts(*kind).seriesFiles) {
        return std::nullopt;
    }
    return kind;
}

// A real field whose integer part is kept (written as an integer, or the time stamp).
bool readIntegerPart(WordStream& words, int& value) {
    double real = 0;
    if (!words.readReal(real)) {
        return false;
    }
    const double whole = std::trunc(real);
    if (whole < INT_MIN || whole > INT_MAX) {
        return false;
    }
    value = static_cast<int>(whole);
    return true;
}

// Reads one header field into its place in the header.
bool readHeaderField(WordStream& words, HeaderField field, FileHeader& h) {
    switch (field) {
        case HeaderField::GridStep:
        case HeaderField::TimeStep:
            return words.readReal(h.fileStep);
        case HeaderField::From:
            return words.readReal(h.from);
        case HeaderField::To:
            return words.readReal(h.to);
        case HeaderField::DisplayTime:
        case HeaderField::TemporalMultiple:
            return words.readReal(h.span);
        case HeaderField::Time:
            return readIntegerPart(words, h.shownTime);
        case HeaderField::Count:
            return readIntegerPart(words, h.count);
        case HeaderField::SpatialMultiple:
            return readIntegerPart(words, h.spatialMultiple);
        case HeaderField::SpectrumType:
            return readIntegerPart(words, h.spectrum);
    }
    return false;
}

// Reads the header fields after the two labels, in the order the writer puts them; a density
// header's third label ("V(z)") is passed over.
bool readHeaderFields(WordStream& words, GraphKind kind, FileHeader& h) {
    h.kind = kind;
    const GraphKindFacts& facts = KindFacts(kind);
    for (int extra = 2; extra < HeaderLabelCount(facts); ++extra) {
        if (!words.readWord()) {
            return false;
        }
    }
    for (const HeaderField field : facts.headerFields) {
        if (!readHeaderField(words, field, h)) {
            return false;
        }
    }
    return true;
}

// Values a loaded graph must have for the calculation to feed it and the view to draw it:
// positive file steps; a spectrum with at least one interval, multiples of at least 1 and a
// known type.
bool usableHeader(const FileHeader& h) {
    if (KindFacts(h.kind).arrays == GraphArrays::Spectrum) {
        return h.count >= 1 && h.spatialMultiple >= 1 && h.span >= 1 && h.spectrum >= 0 &&
               h.spectrum <= 2;
    }
    return h.fileStep > 0;
}

bool withinBound(long long count) {
    return count <= kMaxGraphValues;
}

// Up to `lines` data lines of `fields` reals; column `first` and, when `second` is not -1, column
// `second` are kept. Stops at the end of the text if it falls between lines; `read` tells how
// many lines were read.
bool readColumns(WordStream& words, long long lines, int fields, int first, int second,
                 std::vector<double>& a, std::vector<double>& b, long long offset,
                 long long& read) {
    read = 0;
    for (long long line = 0; line < lines; ++line) {
        if (words.atEnd()) {
            return true;
        }
        for (int field = 0; field < fields; ++field) {
            double value = 0;
            if (!words.readReal(value)) {
                return false;
            }
            // Lines beyond the arrays are read only to check them.
            const auto at = static_cast<std::size_t>(line + offset);
            if (field == first && at < a.size()) {
                a[at] = value;
            } else if (field == second && at < b.size()) {
                b[at] = value;
            }
        }
        ++read;
    }
    return true;
}

// The document's arrays, computed completely before any is stored.
struct LoadedArrays {
    std::vector<double> series;
    std::vector<double> density;
    std::vector<double> potential;
};

// Fails with the message that tells why the file was not loaded.
Status loadArrays(const FileHeader& h, WordStream& data, const GraphRunInfo& run,
                  LoadedArrays& out) {
    const GraphArrays arrays = KindFacts(h.kind).arrays;
    if (arrays == GraphArrays::DensityAndPotential) {
        // The writer puts one line per point of the header's range on the file's grid, which is
        // one more than (to − from) / dz when the ends fall between grid points: such a last line
        // is read too, so that a saved density opens with all its points.
        const long long promised = roundToIndex((h.to - h.from) / h.fileStep);
        const long long written =
            DensityGridRange(h.from, h.to, h.fileStep * units::kAngstromToMetres).count();
        const long long lines = std::max({0LL, promised, written});
        const long long points = DensityGridRange(h.from, h.to, run.dz).count();
        if (!withinBound(points)) {
            return Status::refused(kGraphTooLargeMessage);
        }
        // Only the lines some point of the document takes are kept. The header's line count can
        // be far larger: positions beyond about 1e17 Å leave no point on the grid, while their
        // distance still counts lines.
        const double ratio = run.dz / (h.fileStep * units::kAngstromToMetres);
        const long long kept =
            points > 0 && lines > 0
                ? std::min(lines, sourceIndex(static_cast<double>(points - 1) * ratio) + 1)
                : 0;
        if (!withinBound(kept)) {
            return Status::refused(kGraphTooLargeMessage);
        }
        std::vector<double> density(static_cast<std::size_t>(kept), 0.0);
        std::vector<double> potential(static_cast<std::size_t>(kept), 0.0);
        long long read = 0;
        if (!readColumns(data, lines, 3, 1, 2, density, potential, 0, read)) {
            return Status::refused(kGraphDamagedMessage);
        }
        out.density.assign(static_cast<std::size_t>(points), 0.0);
        out.potential.assign(static_cast<std::size_t>(points), 0.0);
        // Source lines are limited to those the header promises; lines the file lacks read as 0.
        if (kept > 0) {
            for (long long k = 0; k < points; ++k) {
                const long long line =
                    std::min(lines - 1, sourceIndex(static_cast<double>(k) * ratio));
                out.density[static_cast<std::size_t>(k)] = density[static_cast<std::size_t>(line)];
                out.potential[static_cast<std::size_t>(k)] =
                    potential[static_cast<std::size_t>(line)];
            }
        }
        return Status::success();
    }
    if (arrays == GraphArrays::Spectrum) {
        const long long points = h.count + 1LL;
        if (!withinBound(points)) {
            return Status::refused(kGraphTooLargeMessage);
        }
        std::vector<double> values(static_cast<std::size_t>(points), 0.0);
        std::vector<double> unused;
        long long read = 0;
        if (!readColumns(data, points, 2, 1, -1, values, unused, 0, read)) {
            return Status::refused(kGraphDamagedMessage);
        }
        out.series = std::move(values);
        return Status::success();
    }
    // Time graphs: file samples 1..F, resampled to samples 1..N of the current time step.
    const long long fileSamples = std::max(0LL, roundToIndex(h.span / h.fileStep));
    const long long samples = SampleCount(h.span, run.dt);
    if (!withinBound(fileSamples + 1) || !withinBound(samples + 1)) {
        return Status::refused(kGraphTooLargeMessage);
    }
    std::vector<double> values(static_cast<std::size_t>(fileSamples + 1), 0.0);
    std::vector<double> unused;
    long long read = 0;
    if (!readColumns(data, fileSamples, 2, 1, -1, values, unused, 1, read)) {
        return Status::refused(kGraphDamagedMessage);
    }
    out.series.assign(static_cast<std::size_t>(std::max(0LL, samples + 1)), 0.0);
    const double ratio = run.dt / (h.fileStep * units::kFemtosecondsToSeconds);
    // As for density lines: samples the file lacks read as 0.
    for (long long i = 1; i <= samples; ++i) {
        const long long sample =
            std::max(1LL, std::min(fileSamples, sourceIndex(static_cast<double>(i) * ratio)));
        if (sample <= fileSamples) {
            out.series[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(sample)];
        }
    }
    return Status::success();
}

// Reads the header after the labels and the data, and stores them in the document only when
// everything could be read.
void loadGraph(CZelDoc& doc, GraphKind kind, WordStream& header, WordStream& data,
               const GraphRunInfo& run, MessagePort& messages) {
    FileHeader h;
    LoadedArrays arrays;
    Status loaded = Status::refused(kGraphDamagedMessage);
    if (readHeaderFields(header, kind, h) && usableHeader(h)) {
        loaded = loadArrays(h, data, run, arrays);
    }
    if (!loaded) {
        messages.message(loaded.message);
        return;
    }
    std::lock_guard lock(doc.m_mutex);
    doc.m_nKind = h.kind;
    doc.m_dFrom = h.from;
    doc.m_dTo = h.to;
    doc.m_dSpan = h.span;
    doc.m_nShownTime = h.shownTime;
    doc.m_nCount = h.count;
    doc.m_nSpatialMultiple = h.spatialMultiple;
    doc.m_nSpectrum = h.spectrum;
    doc.m_pSeries = std::move(arrays.series);
    doc.m_pDensity = std::move(arrays.density);
    doc.m_pPotential = std::move(arrays.potential);
}

static_assert(kMaxGraphFileBytes == 430004096, "kGraphFileTooLargeMessage names the bound");

// The text of a file, empty when it cannot be read or is larger than a graph file can be.
std::string fileText(const std::string& path) {
    std::string text;
    readFileWithin(path, kMaxGraphFileBytes, text);
    return text;
}

std::size_t fileNameStart(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? 0 : separator + 1;
}

}  // namespace

std::string FolderOfPath(const std::string& path) {
    return path.substr(0, fileNameStart(path));
}

std::string GraphTitleFromPath(const std::string& path) {
    // The name is cut at the first '.' of the file name itself, so that a dot in a folder name
    // does not cut the path short.
    const std::string name = path.substr(fileNameStart(path));
    return name.substr(0, name.find('.'));
}

void ReadGraphDocument(CZelDoc& doc, const GraphRequest& request, const GraphRunInfo& run,
                       MessagePort& messages) {
    const std::string folder = FolderOfPath(request.filePath);
    // The chosen file is read once, before anything else: one too large, or a device or a pipe,
    // is refused whole (it would otherwise be taken for an empty series data file).
    std::string chosen;
    const FileRead read = readFileWithin(folder + request.fileName, kMaxGraphFileBytes, chosen);
    if (read == FileRead::TooLarge || read == FileRead::NotRegular) {
        SetStartValues(doc);
        SetTitle(doc, GraphTitleFromPath(request.filePath));
        messages.message(read == FileRead::TooLarge ? kGraphFileTooLargeMessage
                                                    : kGraphFileNotRegularMessage);
        return;
    }
    ReadGraphTexts(
        doc, GraphTitleFromPath(request.filePath), request.fileName,
        [&](const std::string& name) {
            return name == request.fileName ? chosen : fileText(folder + name);
        },
        run, messages);
}

void ReadGraphTexts(CZelDoc& doc, const std::string& title, const std::string& fileName,
                    const std::function<std::string(const std::string&)>& textOf,
                    const GraphRunInfo& run, MessagePort& messages) {
    SetStartValues(doc);
    const std::string text = textOf(fileName);
    WordStream words(text);
    std::string label;
    if (words.readWord() && words.readWord()) {
        label = words.lastWord();
    }
    if (const DocumentKind kind = labelKind(label, true)) {
        SetTitle(doc, title);
        loadGraph(doc, *kind, words, words, run, messages);
        return;
    }

    // A data file of a series: its header is the series header file beside it.
    if (run.calculation) {
        messages.message(kQuitBeforeSeriesMessage);
        SetTitle(doc, kPleaseCloseTitle);
        return;
    }
    SetTitle(doc, title);
    // The series is the longest name before a case number whose header file is there, so that
    // a series named "bias2" (case 1 in "bias21.zel") is found.
    constexpr std::string_view kExtension = ".zel";
    const std::string stem = fileName.size() > kExtension.size() && fileName.ends_with(kExtension)
                                 ? fileName.substr(0, fileName.size() - kExtension.size())
                                 : title;
    const std::string series = SeriesNameOfDataFile(
        stem, [&textOf](const std::string& header) { return IsSeriesHeaderText(textOf(header)); });
    const std::string headerText = textOf(SeriesHeaderFileName(series));
    WordStream header(headerText);
    std::string headerLabel;
    if (header.readWord() && header.readWord()) {
        headerLabel = header.lastWord();
    }
    const DocumentKind kind = labelKind(headerLabel, false);
    if (!kind) {
        return;
    }
    // The data are the chosen file's own.
    WordStream data(text);
    loadGraph(doc, *kind, header, data, run, messages);
}
