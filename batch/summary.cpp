#include "batch/summary.h"

#include <filesystem>
#include <mutex>
#include <sstream>

#include "graphs/graph_kind.h"
#include "model/number_text.h"
#include "model/text_file.h"
#include "model/units.h"

SummaryRow SummaryRowOf(const RunState& run) {
    SummaryRow row;
    row.caseNumber = run.caseIndex;
    row.energyEv = run.energy * units::kJoulesToEv;
    row.biasV = run.volt;
    row.bosonEnergyEv = run.ep * units::kJoulesToEv;
    row.pulseCenterFs = run.pulseCenter;
    row.potentialIndex = run.potentialIndex;
    row.strengthIndex = run.strengthIndex;
    return row;
}

double SummaryValue(const CZelDoc& doc, int lastSample) {
    std::lock_guard lock(doc.m_mutex);
    const auto& series = doc.m_pSeries;
    if (doc.m_nKind == kGraphSpectrum) {
        double sum = 0;
        for (std::size_t j = 0; j < series.size() && j <= static_cast<std::size_t>(doc.m_nCount);
             ++j) {
            sum += series[j];
        }
        return sum;
    }
    if (lastSample < 0 || static_cast<std::size_t>(lastSample) >= series.size()) {
        return 0;
    }
    return series[static_cast<std::size_t>(lastSample)];
}

std::string SummaryCaseColumns(const SummaryRow& r) {
    return formatInt(r.caseNumber) + "," + formatReal(r.energyEv) + "," + formatReal(r.biasV) +
           "," + formatReal(r.bosonEnergyEv) + "," + formatReal(r.pulseCenterFs) + "," +
           formatInt(r.potentialIndex) + "," + formatInt(r.strengthIndex);
}

std::string SummaryLine(const SummaryRow& r) {
    return SummaryCaseColumns(r) + "," + formatReal(r.value);
}

std::string SummaryText(const std::vector<std::string>& lines) {
    std::string text = std::string(kSummaryHeader) + "\n";
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

std::string SummaryFileName(const std::string& tag) {
    return tag + "-summary.csv";
}

std::string SummaryPartFileName(const std::string& tag, int firstCase, int lastCase) {
    return tag + "-summary-cases-" + formatInt(firstCase) + "-" + formatInt(lastCase) + ".csv";
}

std::map<int, std::string> ReadSummaryParts(const std::string& folder, const std::string& tag) {
    std::map<int, std::string> rows;
    const std::string prefix = tag + "-summary-cases-";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".csv") {
            continue;
        }
        std::string text;
        if (!readWholeFile(entry.path().string(), text)) {
            continue;
        }
        std::istringstream in(text);
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            const std::size_t comma = line.find(',');
            if (comma == std::string::npos) {
                continue;
            }
            try {
                rows[std::stoi(line.substr(0, comma))] = line;
            } catch (const std::exception&) {
                continue;  // not a row of ours
            }
        }
    }
    return rows;
}

bool RowOfCase(const std::string& line, const SummaryRow& expected) {
    const std::string columns = SummaryCaseColumns(expected) + ",";
    return line.size() > columns.size() && line.compare(0, columns.size(), columns) == 0;
}
