/*
 * Collects the parts of a project that the stationary calculation ignores and names them in one
 * line; prints nothing when there are none.
 */
#include "batch/stationary_note.h"

#include <string>
#include <vector>

namespace {

// Whether some inner region's strength sweep reaches a value other than 0.
bool anyStrength(const Project& p) {
    // The first and last regions are skipped: with 5 regions numbered from 1, r runs over 2, 3 and
    // 4. With 2 or fewer the loop does not run and the answer is false.
    for (int r = 2; r < p.regionCount; ++r) {
        if (p.strengths[r].start != 0 || p.strengths[r].stop != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

void NoteLeftOutOfStationary(const Project& p, std::ostream& err) {
    std::vector<std::string> left;
    if ((p.interaction == Interaction::phonon || p.interaction == Interaction::photon) &&
        anyStrength(p)) {
        left.emplace_back(p.interaction == Interaction::phonon ? "the phonons" : "the photons");
    }
    if (p.problem == ElectronProblem::twoElectron) {
        left.emplace_back("the second electron");
    }
    // At most two entries can be here, one interaction and the second electron, so joining left[0]
    // and left[1] covers every case.
    if (!left.empty()) {
        err << "zelmora-cli: note: the stationary problem is computed without " << left[0]
            << (left.size() > 1 ? " and " + left[1] : "") << "\n";
    }
}
