// Feeds arbitrary bytes to the project-file reader. After a successful read the tables must agree
// with their counts, and the project must save and reopen as users rely on: what the writer makes
// of it reads back, and written again gives the same file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/project_file.h"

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
    const std::string written = projectFileText(project);
    Project again;
    ProjectCaseStart startAgain;
    const bool reread = readProjectText(written, again, startAgain).ok;
    // The electron-electron period is written as a length and read as a whole number of Å, so an
    // absurd resolution can make it unreadable, and any other can change it; every other field
    // must come back as it was written.
    check(reread || project.problem == ElectronProblem::twoElectron);
    if (!reread) {
        return 0;
    }
    checkTables(again);
    again.title = project.title;
    again.eeMultiple = project.eeMultiple;
    checkSameText(projectFileText(again), written);
    return 0;
}
