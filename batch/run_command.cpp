#include "batch/run_command.h"

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "batch/case_runner.h"
#include "batch/end_graphs.h"
#include "batch/output_paths.h"
#include "batch/session.h"
#include "batch/stop_signals.h"
#include "batch/summary.h"
#include "batch/usable_cores.h"
#include "batch/worker_memory.h"
#include "engine/packet_band.h"
#include "engine/run/structure_refresh.h"
#include "graphs/series_file.h"
#include "graphs/series_folder.h"
#include "model/text_file.h"

namespace fs = std::filesystem;

std::string DefaultResultsFolder(const std::string& projectPath) {
    fs::path path(projectPath);
    path.replace_extension();
    return path.string() + "-results";
}

namespace {

// The folders of `folder`'s path that do not exist yet, innermost first.
std::vector<fs::path> MissingFolders(const std::string& folder) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path path = fs::absolute(folder, ec); !ec && !path.empty() && !fs::exists(path, ec);
         path = path.parent_path()) {
        missing.push_back(path);
        if (path == path.parent_path()) {
            break;
        }
    }
    return missing;
}

// Removes the folders a refused run made, as long as nothing was written into them.
void RemoveEmptyFolders(const std::vector<fs::path>& made) {
    for (const fs::path& path : made) {
        std::error_code ec;
        if (!fs::is_directory(path, ec) || !fs::is_empty(path, ec) || !fs::remove(path, ec)) {
            return;
        }
    }
}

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

std::string InFolder(const std::string& folder, const std::string& name) {
    return (fs::path(folder) / name).string();
}

// The sweep values of case k of the plan, as its summary row holds them. Sets the case's values
// in the session's run state: only for after the run.
SummaryRow CaseSummaryRow(Session& s, const CasePlan& plan, std::size_t k) {
    ApplyCaseValues(plan.cases[k], s.run);
    SummaryRow row = SummaryRowOf(s.run);
    row.caseNumber = plan.numbers[k];
    return row;
}

// Writes the summary of tagged graph j: the whole file when the run has finished every case of
// the calculation, else a part with the rows of the cases it finished, and the whole file as soon
// as the parts in the folder hold every case, each row with the sweep values the project of
// session `s` gives its case: rows of a project since edited are not merged.
bool WriteSummary(const std::string& folder, const std::string& tag, Session& s,
                  const CasePlan& plan, const CaseResults& results, std::size_t j,
                  std::ostream& out, std::string& error) {
    std::vector<std::string> lines;
    int first = 0;
    int last = 0;
    for (std::size_t i = 0; i < plan.selected.size(); ++i) {
        if (results.finished[i] == 0) {
            continue;
        }
        const int number = plan.numbers[plan.selected[i]];
        first = lines.empty() ? number : std::min(first, number);
        last = lines.empty() ? number : std::max(last, number);
        lines.push_back(SummaryLine(results.rows[i][j]));
    }
    const std::string whole = InFolder(folder, SummaryFileName(tag));
    if (!results.stopped && plan.selected.size() == plan.cases.size()) {
        if (!writeTextFileAtomically(whole, SummaryText(lines))) {
            error = whole + ": cannot write the summary";
            return false;
        }
        out << "summary: " << whole << "\n";
        return true;
    }
    if (!lines.empty()) {
        const std::string part = InFolder(folder, SummaryPartFileName(tag, first, last));
        if (!writeTextFileAtomically(part, SummaryText(lines))) {
            error = part + ": cannot write the summary";
            return false;
        }
        out << "summary of cases " << first << " to " << last << ": " << part << "\n";
    }
    const std::map<int, std::string> found = ReadSummaryParts(folder, tag);
    std::vector<std::string> all;
    for (std::size_t k = 0; k < plan.cases.size(); ++k) {
        const auto row = found.find(plan.numbers[k]);
        if (row == found.end()) {
            return true;  // other shards are still to come
        }
        if (!RowOfCase(row->second, CaseSummaryRow(s, plan, k))) {
            out << "summary of all shards: not written; the row of case " << plan.numbers[k]
                << " in the parts of " << tag
                << " has other sweep values than this project gives the case (a part of a "
                   "project since edited?)\n";
            return true;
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

// The case numbers as ranges of consecutive numbers, in order.
std::vector<std::pair<int, int>> NumberRanges(std::vector<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::pair<int, int>> ranges;
    for (std::size_t k = 0; k < numbers.size();) {
        std::size_t end = k;
        while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) {
            ++end;
        }
        ranges.emplace_back(numbers[k], numbers[end]);
        k = end + 1;
    }
    return ranges;
}

// The numbers of the selected cases that did (or did not) finish.
std::vector<int> SelectedNumbers(const CasePlan& plan, const CaseResults& results, bool finished) {
    std::vector<int> numbers;
    for (std::size_t i = 0; i < plan.selected.size(); ++i) {
        if ((results.finished[i] != 0) == finished) {
            numbers.push_back(plan.numbers[plan.selected[i]]);
        }
    }
    return numbers;
}

// "38-40, 42, 45-60": the selected cases a stopped run has not finished.
std::string UnfinishedCasesText(const CasePlan& plan, const CaseResults& results) {
    std::string text;
    for (const auto& [first, last] : NumberRanges(SelectedNumbers(plan, results, false))) {
        text += (text.empty() ? "" : ", ") + std::to_string(first);
        if (last > first) {
            text += "-" + std::to_string(last);
        }
    }
    return text;
}

// "series q: DIR/q.zel, DIR/q1.zel .. q6.zel": the files of the series the run wrote, only
// those of the finished cases when it ended early.
std::string SeriesFilesLine(const std::string& folder, const std::string& tag, const CasePlan& plan,
                            const CaseResults& results, bool complete) {
    const std::vector<int> finished = SelectedNumbers(plan, results, true);
    std::string line = "series " + tag + ": ";
    if (finished.empty()) {
        return line + "no file written, no case finished";
    }
    if (std::find(finished.begin(), finished.end(), 1) != finished.end()) {
        line += InFolder(folder, SeriesHeaderFileName(tag)) + ", ";
    }
    bool firstRange = true;
    for (const auto& [first, last] : NumberRanges(finished)) {
        const std::string name = SeriesDataFileName(tag, first);
        line += firstRange ? InFolder(folder, name) : ", " + name;
        if (last != first) {
            line += " .. " + SeriesDataFileName(tag, last);
        }
        firstRange = false;
    }
    return complete ? line : line + " (only the finished cases)";
}

// The graphs at the end of the run's highest case, when it finished.
bool WriteEndGraphs(const std::string& folder, const Session& s, const CasePlan& plan,
                    const CaseResults& results, std::ostream& out, std::string& error) {
    const std::size_t highest = HighestSelectedCase(plan);
    const int number = plan.numbers[plan.selected[highest]];
    if (results.finished[highest] == 0) {
        out << "graphs at the end of the run: none written, case " << number << " did not finish\n";
        return true;
    }
    const std::vector<std::string> names = EndGraphFileNames(s.documents);
    for (std::size_t k = 0; k < names.size() && k < results.endGraphs.size(); ++k) {
        const std::string path = InFolder(folder, names[k]);
        if (!writeTextFileAtomically(path, results.endGraphs[k])) {
            error = path + ": cannot write the graph";
            return false;
        }
        out << "graph at the end of case " << number << ": " << path << "\n";
    }
    return true;
}

// The lowest and highest number of the cases the run makes.
std::pair<long long, long long> SelectedCaseRange(const CasePlan& plan) {
    long long lowest = plan.numbers[plan.selected.front()];
    long long highest = lowest;
    for (const std::size_t k : plan.selected) {
        lowest = std::min<long long>(lowest, plan.numbers[k]);
        highest = std::max<long long>(highest, plan.numbers[k]);
    }
    return {lowest, highest};
}

// Whether `name` is a file this run may write into its folder: a series header or data file, a
// summary or summary part, a graph at the end of the run.
bool IsRunOutputName(const std::string& name, const Session& s, bool saveGraphs) {
    for (const CZelDoc* doc : s.tagged) {
        const std::string& tag = doc->m_szTag;
        if (name == SeriesHeaderFileName(tag) || name == SummaryFileName(tag)) {
            return true;
        }
        const std::string partPrefix = tag + "-summary-cases-";
        if (name.starts_with(partPrefix)) {
            return true;
        }
        if (name.starts_with(tag) && name.ends_with(".zel")) {
            const std::string number = name.substr(tag.size(), name.size() - tag.size() - 4);
            if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
                return true;
            }
        }
    }
    if (saveGraphs) {
        const std::vector<std::string> names = EndGraphFileNames(s.documents);
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    return false;
}

// The project must not be one of the files the run writes.
bool CheckProjectApart(const std::string& project, const std::string& folder, const Session& s,
                       bool saveGraphs, std::string& error) {
    const fs::path path(project);
    const std::string name = path.filename().string();
    const std::string inFolder = InFolder(folder, name);
    if (IsRunOutputName(name, s, saveGraphs) && SameFile(inFolder, project)) {
        error = inFolder + ": the run's output would overwrite the project " + project +
                "; nothing was written";
        return false;
    }
    return true;
}

// --cases A-B must lie within the project's case numbers.
bool CheckCaseRange(const CliRun& options, const CasePlan& plan, std::string& error) {
    const auto [lowest, highest] = std::minmax_element(plan.numbers.begin(), plan.numbers.end());
    if (options.firstCase != 0 && (options.firstCase < *lowest || options.lastCase > *highest)) {
        error = "--cases " + std::to_string(options.firstCase) + "-" +
                std::to_string(options.lastCase) + ": the project's cases are numbered " +
                std::to_string(*lowest) + " to " + std::to_string(*highest);
        return false;
    }
    return true;
}

RunOutcome RunInFolder(const CliRun& options, const std::string& folder, std::ostream& out,
                       std::ostream& err, const StopCheck& stop, ProgressMode progressMode,
                       const ProjectSource& source, std::string& error) {
    PadAllocatorForWorkers();
    const auto open = [&](std::string& why) -> std::unique_ptr<Session> {
        auto session = std::make_unique<Session>(source, folder);
        Status opened = OpenSession(*session);
        if (opened) {
            opened = MakeGraphs(*session, options.graphs);
        }
        if (!opened) {
            why = std::move(opened.message);
            return nullptr;
        }
        // A batch run shows no window: feeding the refresh's "Entire Structure" graph would only
        // cost a pass over the grid every other step.
        CloseStructureGraphs(session->context);
        return session;
    };
    std::unique_ptr<Session> first = open(error);
    // The graph commands have refused series names whose files would meet.
    if (!first) {
        return RunOutcome::Failed;
    }
    // A case the run would refuse is refused before anything is written.
    if (EngineStatus status = CheckPacketEnergies(first->project, first->run); !status) {
        error = status.message;
        return RunOutcome::Failed;
    }
    if (options.saveGraphs) {
        if (Status names = CheckEndGraphFileNames(first->documents); !names) {
            error = std::move(names.message);
            return RunOutcome::Failed;
        }
    }
    if (!CheckProjectApart(options.project, folder, *first, options.saveGraphs, error)) {
        return RunOutcome::Failed;
    }
    CasePlan plan;
    if (Status planned = PlanCases(*first, options.firstCase, options.lastCase, plan); !planned) {
        error = std::move(planned.message);
        return RunOutcome::Failed;
    }
    if (!CheckCaseRange(options, plan, error)) {
        return RunOutcome::Failed;
    }
    // Files that other series left in the folder are not written over.
    {
        const auto [lowest, highest] = SelectedCaseRange(plan);
        if (const auto refusal =
                ForeignSeriesFilesRefusal(first->documents, folder, lowest, highest)) {
            error = *refusal;
            return RunOutcome::Failed;
        }
    }
    plan.keepEndGraphs = options.saveGraphs;
    const int jobs = options.jobs > 0 ? options.jobs : UsableCores();
    Progress progress(err, progressMode, plan.selected.size());
    CaseResults results;
    const int lanes = options.lanes > 0 ? options.lanes : kDefaultLanes;
    const Status run = RunCases(*first, open, plan, jobs, lanes, progress, stop, results);
    const bool ran = run.ok;
    const std::string& failure = run.message;
    const auto done = std::count(results.finished.begin(), results.finished.end(), 1);
    if (!ran && done == 0) {
        error = failure;
        return RunOutcome::Failed;
    }
    // A failure keeps what the finished cases wrote, as a stop does.
    results.stopped = results.stopped || !ran;
    std::string written;
    for (std::size_t j = 0; j < first->tagged.size(); ++j) {
        const CZelDoc& graph = *first->tagged[j];
        out << SeriesFilesLine(folder, graph.m_szTag, plan, results, !results.stopped) << "\n";
        if (written.empty() &&
            !WriteSummary(folder, graph.m_szTag, *first, plan, results, j, out, written)) {
            if (ran) {
                error = written;
                return RunOutcome::Failed;
            }
        }
    }
    if (options.saveGraphs) {
        if (!WriteEndGraphs(folder, *first, plan, results, out, written) && ran) {
            error = written;
            return RunOutcome::Failed;
        }
    } else if (first->tagged.empty()) {
        out << "no graph has a series name: no files written\n";
    }
    if (results.stopped) {
        error = (ran ? "stopped after " : failure + "; ended after ") + std::to_string(done) +
                " of " + std::to_string(plan.selected.size()) +
                " cases; the files of the finished cases are in " + folder +
                "; still to run: cases " + UnfinishedCasesText(plan, results) +
                " (run them with --cases A-B into the same folder: the run that completes the "
                "set writes the whole summary)";
        if (!ran && !written.empty()) {
            error += "; " + written;
        }
        return ran ? RunOutcome::Stopped : RunOutcome::Failed;
    }
    return RunOutcome::Done;
}

}  // namespace

RunOutcome RunReadProject(const CliRun& options, const ProjectSource& source, std::ostream& out,
                          std::ostream& err, const StopCheck& stop, ProgressMode progress,
                          std::string& error) {
    const std::string folder =
        options.outDir.empty() ? DefaultResultsFolder(options.project) : options.outDir;
    const std::vector<fs::path> made = MissingFolders(folder);
    if (!PrepareFolder(folder, error)) {
        RemoveEmptyFolders(made);
        return RunOutcome::Failed;
    }
    const RunOutcome end = RunInFolder(options, folder, out, err, stop, progress, source, error);
    if (end == RunOutcome::Failed) {
        RemoveEmptyFolders(made);  // a refused run leaves no empty folder behind
    }
    return end;
}

namespace {

RunOutcome Run(const CliRun& options, std::ostream& out, std::ostream& err, const StopCheck& stop,
               std::string& error) {
    ProjectSource source;
    if (Status read = ReadProjectSource(options.project, source); !read) {
        error = std::move(read.message);
        return RunOutcome::Failed;
    }
    return RunReadProject(options, source, out, err, stop, ProgressModeFor(options.quiet), error);
}

}  // namespace

int RunCommand(const CliRun& options, std::ostream& out, std::ostream& err, const StopCheck& stop) {
    std::string error;
    switch (Run(options, out, err, stop, error)) {
        case RunOutcome::Done:
            return 0;
        case RunOutcome::Failed:
            err << "zelmora-cli: " << error << "\n";
            return 1;
        case RunOutcome::Stopped:
            err << "zelmora-cli: " << error << "\n";
            return 128 + (StopSignal() != 0 ? StopSignal() : SIGINT);
    }
    return 1;
}

int RunCommand(const CliRun& options, std::ostream& out, std::ostream& err) {
    return RunCommand(options, out, err, [] { return StopSignal() != 0; });
}
