#include "batch/run_command.h"

#include <filesystem>
#include <set>

#include "batch/case_runner.h"
#include "batch/session.h"
#include "batch/summary.h"
#include "batch/usable_cores.h"
#include "graphs/series_file.h"
#include "model/text_file.h"

namespace fs = std::filesystem;

std::string DefaultResultsFolder(const std::string& projectPath) {
    fs::path path(projectPath);
    path.replace_extension();
    return path.string() + "-results";
}

namespace {

// Makes the folder and proves that files can be written into it.
bool PrepareFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder)) {
        error = folder + ": cannot create the output folder";
        return false;
    }
    const std::string probe = (fs::path(folder) / ".zelmora-cli-probe").string();
    if (!writeTextFileAtomically(probe, "")) {
        error = folder + ": cannot write into the output folder";
        return false;
    }
    fs::remove(probe, ec);
    return true;
}

bool DistinctTags(const Session& s, std::string& error) {
    std::set<std::string> tags;
    for (const CZelDoc* doc : s.tagged) {
        if (!tags.insert(doc->m_szTag).second) {
            error = "two graphs share the series name '" + doc->m_szTag + "'";
            return false;
        }
    }
    return true;
}

std::string InFolder(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

// Writes the summary of tagged graph j: the whole file when the run holds every case, else this
// shard's part, and the whole file as soon as the parts in the folder hold every case.
bool WriteSummary(const std::string& folder, const std::string& tag, const CasePlan& plan,
                  const std::vector<std::vector<SummaryRow>>& rows, std::size_t j,
                  std::ostream& out, std::string& error) {
    std::vector<std::string> lines;
    for (const auto& caseRows : rows) {
        lines.push_back(SummaryLine(caseRows[j]));
    }
    const std::string whole = InFolder(folder, SummaryFileName(tag));
    if (plan.selected.size() == plan.cases.size()) {
        if (!writeTextFileAtomically(whole, SummaryText(lines))) {
            error = whole + ": cannot write the summary";
            return false;
        }
        out << "summary: " << whole << "\n";
        return true;
    }
    const int first = plan.numbers[plan.selected.front()];
    const int last = plan.numbers[plan.selected.back()];
    const std::string part = InFolder(folder, SummaryPartFileName(tag, first, last));
    if (!writeTextFileAtomically(part, SummaryText(lines))) {
        error = part + ": cannot write the summary";
        return false;
    }
    out << "summary of cases " << first << " to " << last << ": " << part << "\n";
    const std::map<int, std::string> found = ReadSummaryParts(folder, tag);
    std::vector<std::string> all;
    for (const int number : plan.numbers) {
        const auto row = found.find(number);
        if (row == found.end()) {
            return true;  // other shards are still to come
        }
        all.push_back(row->second);
    }
    if (!writeTextFileAtomically(whole, SummaryText(all))) {
        error = whole + ": cannot write the summary";
        return false;
    }
    out << "summary of all shards: " << whole << "\n";
    return true;
}

bool Run(const CliRun& options, std::ostream& out, std::ostream& err, std::string& error) {
    ProjectSource source;
    if (!ReadProjectSource(options.project, source, error)) {
        return false;
    }
    const std::string folder =
        options.outDir.empty() ? DefaultResultsFolder(options.project) : options.outDir;
    if (!PrepareFolder(folder, error)) {
        return false;
    }
    const auto open = [&](std::string& why) -> std::unique_ptr<Session> {
        auto session = std::make_unique<Session>(source, folder);
        if (!OpenSession(*session, why) || !MakeGraphs(*session, options.graphs, why)) {
            return nullptr;
        }
        CloseWindowGraphs(*session);
        return session;
    };
    std::unique_ptr<Session> first = open(error);
    if (!first || !DistinctTags(*first, error)) {
        return false;
    }
    CasePlan plan;
    if (!PlanCases(*first, options.firstCase, options.lastCase, plan, error)) {
        return false;
    }
    const int jobs = options.jobs > 0 ? options.jobs : UsableCores();
    Progress progress(err, ProgressModeFor(options.quiet), plan.selected.size());
    std::vector<std::vector<SummaryRow>> rows;
    if (!RunCases(*first, open, plan, jobs, progress, rows, error)) {
        return false;
    }
    const int firstNumber = plan.numbers[plan.selected.front()];
    const int lastNumber = plan.numbers[plan.selected.back()];
    for (std::size_t j = 0; j < first->tagged.size(); ++j) {
        const std::string tag = first->tagged[j]->m_szTag;
        out << "series " << tag << ": ";
        if (firstNumber == 1) {
            out << InFolder(folder, SeriesHeaderFileName(tag)) << ", ";
        }
        out << InFolder(folder, SeriesDataFileName(tag, firstNumber));
        if (lastNumber != firstNumber) {
            out << " .. " << SeriesDataFileName(tag, lastNumber);
        }
        out << "\n";
        if (!WriteSummary(folder, tag, plan, rows, j, out, error)) {
            return false;
        }
    }
    if (first->tagged.empty()) {
        out << "no graph has a series name: no files written\n";
    }
    return true;
}

}  // namespace

int RunCommand(const CliRun& options, std::ostream& out, std::ostream& err) {
    std::string error;
    if (!Run(options, out, err, error)) {
        err << "zelmora-cli: " << error << "\n";
        return 1;
    }
    return 0;
}
