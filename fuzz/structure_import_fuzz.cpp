// Feeds arbitrary bytes to the structure-table reader and to "Import &File..." on a fresh project.
// A table read must hold as many whole records of finite numbers as the text has numbers; an
// import must leave the tables agreeing with their counts, change nothing when it refuses, and a
// region table it accepts must be one the engine can use. An imported structure must save and
// reopen as users rely on: the project file written after the import reads back, and written
// again gives the same file.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/grid.h"
#include "model/project_file.h"
#include "setup/structure_import.h"
#include "setup/structure_table_reader.h"

namespace {

// Stops with the failed condition's line when `condition` does not hold.
#define check(condition) checkAt((condition), #condition, __LINE__)

void checkAt(bool condition, const char* what, int line) {
    if (!condition) {
        std::fprintf(stderr, "check failed at line %d: %s\n", line, what);
        std::abort();
    }
}

// Two texts that must be equal; shows both before stopping when they differ.
void checkSameText(const std::string& again, const std::string& first) {
    if (again != first) {
        std::fprintf(stderr, "written first:\n%s\n\nwritten again:\n%s\n", first.c_str(),
                     again.c_str());
        std::abort();
    }
}

// Every dialog is confirmed with its prefilled values; the open-file dialog picks `path`.
class ConfirmingDialogs : public SetupDialogs {
  public:
    explicit ConfirmingDialogs(std::string path) : path_(std::move(path)) {}
    std::vector<std::string> messages;

    void message(const std::string& text) override { messages.push_back(text); }
    YesNoCancel askYesNoCancel(const std::string&) override { return YesNoCancel::Cancel; }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return path_; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return {}; }

    std::optional<BarrierCountValues> barrierCount(const BarrierCountValues& v) override {
        return v;
    }
    std::optional<RegionCountValues> regionCount(const RegionCountValues& v) override { return v; }
    std::optional<RegionPageValues> regionPage(const RegionPageValues& v) override { return v; }
    std::optional<LinearPotentialValues> linearPotential(const LinearPotentialValues& v) override {
        return v;
    }
    std::optional<LinearPageValues> linearPage(const LinearPageValues& v) override { return v; }
    std::optional<ImportParameterValues> importParameters(const ImportParameterValues& v) override {
        return v;
    }
    std::optional<TravelingPacketValues> travelingPacket(const TravelingPacketValues& v) override {
        return v;
    }
    std::optional<LocalizedPacketValues> localizedPacket(const LocalizedPacketValues& v) override {
        return v;
    }
    std::optional<PhononValues> phonon(const PhononValues& v) override { return v; }
    std::optional<PhotonValues> photon(const PhotonValues& v) override { return v; }
    std::optional<ElectronInteractionValues> electronInteraction(
        const ElectronInteractionValues& v) override {
        return v;
    }
    std::optional<StrengthPageValues> strengthPage(const StrengthPageValues& v) override {
        return v;
    }
    std::optional<AppliedVoltageValues> appliedVoltage(const AppliedVoltageValues& v) override {
        return v;
    }
    std::optional<ResolutionValues> resolution(const ResolutionValues& v) override { return v; }
    std::optional<DefaultSettingsValues> defaultSettings(const DefaultSettingsValues& v) override {
        return v;
    }

  private:
    std::string path_;
};

std::size_t countWords(const std::string& text) {
    std::size_t words = 0;
    bool inWord = false;
    for (const char c : text) {
        const bool blank =
            c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
        words += !blank && !inWord;
        inWord = !blank;
    }
    return words;
}

void checkTable(const StructureTable& table, const std::string& text) {
    const int fields = table.fieldsPerRecord;
    check(fields == static_cast<int>(table.layout));
    check(fields == 2 || fields == 6 || fields == 9);
    check(table.records.size() * static_cast<std::size_t>(fields) == countWords(text));
    check(table.layout != StructureTableLayout::PointList || table.records.size() >= 2);
    for (const std::vector<double>& record : table.records) {
        check(record.size() == static_cast<std::size_t>(fields));
        for (const double value : record) {
            check(std::isfinite(value));
        }
    }
}

void checkTablesAgree(const Project& p) {
    if (p.hasRegions() || p.hasStrengths()) {
        check(p.regionCount >= 1);
        check(p.regions.size() == static_cast<std::size_t>(p.regionCount) + 1);
        check(p.strengths.size() == p.regions.size());
    }
    if (p.hasLinear()) {
        check(p.linearRows >= 1);
        check(p.linear.size() == static_cast<std::size_t>(p.linearRows) + 1);
    }
}

bool nothingImported(const Project& p) {
    return !p.hasRegions() && !p.hasStrengths() && !p.hasLinear() &&
           p.structureKind == StructureForm::none && p.interaction == Project{}.interaction;
}

void checkRegionImport(const Project& p, const StructureTable& table, int refreshes,
                       const std::vector<std::string>& messages) {
    if (p.hasRegions()) {
        check(messages.empty() && refreshes == 1 && p.structureKind == StructureForm::regionTable);
        check(p.regionCount == static_cast<int>(table.records.size()));
        for (int i = 1; i <= p.regionCount; ++i) {
            const std::vector<double>& r = table.records[static_cast<std::size_t>(i) - 1];
            const Region& region = p.regions[static_cast<std::size_t>(i)];
            check(region.z == r[1] && region.vStart == r[2] && region.mass == r[5]);
        }
        check(CheckStructure(p).ok);
    } else {
        check(nothingImported(p) && refreshes == 0 && messages.size() == 1);
    }
}

void checkRowImport(const Project& p, const StructureTable& table) {
    const std::size_t rows = table.layout == StructureTableLayout::PointList
                                 ? table.records.size() - 1
                                 : table.records.size();
    check(p.structureKind == StructureForm::piecewiseLinear);
    check(p.linearRows == static_cast<int>(rows));
}

constexpr int kRoundTripRows = 2000;

void checkSavesAndReopens(const Project& p) {
    const std::string written = projectFileText(p);
    Project again;
    ProjectCaseStart start;
    check(readProjectText(written, again, start).ok);
    check(again.structureKind == p.structureKind && again.regionCount == p.regionCount);
    again.title = p.title;
    checkSameText(projectFileText(again), written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string problem;
    const std::optional<StructureTable> table = readStructureTable(text, problem);
    if (table) {
        checkTable(*table, text);
    } else {
        check(!problem.empty());
    }

    Project project;
    RunState run;
    ConfirmingDialogs dialogs("s.txt");
    int refreshes = 0;
    SetupContext context{project, run, dialogs, [&refreshes] { ++refreshes; }, [] {}};
    ImportStructureText(context, "s.txt", text);

    checkTablesAgree(project);
    if (!table) {
        check(nothingImported(project) && refreshes == 0 && dialogs.messages.size() == 1);
    } else if (table->layout == StructureTableLayout::RegionTable) {
        checkRegionImport(project, *table, refreshes, dialogs.messages);
    } else {
        checkRowImport(project, *table);
    }
    if (refreshes == 0) {
        return 0;
    }
    // Structures cut into many regions are imported but not taken into the corpus, and not
    // saved: their round trip is that of a small table, only slower.
    if (project.regionCount + project.linearRows > kRoundTripRows) {
        return -1;
    }
    checkSavesAndReopens(project);
    return 0;
}
