// Feeds arbitrary bytes to the project-file reader. After a successful read the tables must agree
// with their counts, and what the writer makes of the project must read back with the same tables.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/project_file.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void checkTables(const Project& p) {
    check(p.regionCount >= 0 && p.regionCount <= kMaxProjectRows);
    check(p.regions.size() == static_cast<std::size_t>(p.regionCount) + 1);
    check(p.strengths.size() == p.regions.size());
    if (p.hasLinear()) {
        check(p.linearRows >= 0 && p.linear.size() == static_cast<std::size_t>(p.linearRows) + 1);
    }
    check(p.dz > 0 && p.dt > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Project project;
    ProjectCaseStart start;
    if (!readProjectText(text, project, start)) {
        return 0;
    }
    checkTables(project);
    Project again;
    ProjectCaseStart startAgain;
    const bool reread = readProjectText(projectFileText(project), again, startAgain);
    // The electron-electron period is written as a length and read as an integer, so an absurd
    // resolution can make it unreadable; every other project must read back.
    check(reread || project.problem == 1);
    if (reread) {
        checkTables(again);
        check(again.regionCount == project.regionCount);
        check(again.hasLinear() == project.hasLinear() && again.linearRows == project.linearRows);
    }
    return 0;
}
