/*
 * Turns the project and the run state into an enabled flag and a check mark for the commands. The
 * rules share one signature, so the main window can evaluate them row by row from its command
 * table, and a rule takes both arguments even when it reads one or neither.
 */
#include "app/desktop/enable_rules.h"

#include "graphs/view_electron.h"

namespace {

// Only the value 1 counts as stopped; any other value disables the commands that ask here.
bool Stopped(const RunState& run) {
    return run.stopped == 1;
}

}  // namespace

CommandState AlwaysEnabled(const Project&, const RunState&) {
    return {true, false};
}

CommandState WhenStopped(const Project&, const RunState& run) {
    return {Stopped(run), false};
}

CommandState WhenStructure(const Project& project, const RunState&) {
    return {project.hasStructure(), false};
}

CommandState WhenStoppedWithStructure(const Project& project, const RunState& run) {
    return {Stopped(run) && project.hasStructure(), false};
}

CommandState WhenStructureKindSet(const Project& project, const RunState&) {
    return {project.structureKind != StructureForm::none, false};
}

CommandState WhenStoppedWithoutTables(const Project& project, const RunState& run) {
    return {Stopped(run) && !project.hasRegions() && !project.hasStrengths(), false};
}

// Two regions are refused and three accepted, provided the other two conditions hold.
CommandState WhenModifiable(const Project& project, const RunState& run) {
    return {Stopped(run) && project.hasStructure() && project.regionCount > 2, false};
}

CommandState WhenStoppedWithRegions(const Project& project, const RunState& run) {
    return {Stopped(run) && project.hasRegions(), false};
}

// The calculation's own rule decides here, check mark included.
CommandState RunRule(const Project& project, const RunState& run) {
    return OnUpdateRun(project, run);
}

CommandState QuitRule(const Project&, const RunState& run) {
    return OnUpdateQuit(run);
}

CommandState UseAllCoresRule(const Project&, const RunState& run) {
    return {Stopped(run), run.allCores != 0};
}

CommandState ViewElectron1Rule(const Project& project, const RunState&) {
    return {true, ViewElectronChecked(project, 1)};
}

CommandState ViewElectron2Rule(const Project& project, const RunState&) {
    return {true, ViewElectronChecked(project, 2)};
}
