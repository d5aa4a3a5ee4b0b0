/*
 * Turns each request of the graph, setup and project commands into a call of one free dialog
 * function, with the stored parent widget put in front of the caller's argument. The current
 * values travel in as `shown`, and the result goes back exactly as the dialog function returned
 * it; nothing is checked or converted on the way. The object holds no other state, so the methods
 * may be called in any order and as often as needed. Rules about ranges, field names and
 * cancelling belong to the dialog functions.
 */
#include "app/dialogs/qt_dialogs.h"

#include "app/dialogs/interaction_dialogs.h"
#include "app/dialogs/message_boxes.h"
#include "app/dialogs/new_graph_dialogs.h"
#include "app/dialogs/print_dialog.h"
#include "app/dialogs/project_dialog.h"
#include "app/dialogs/settings_dialogs.h"
#include "app/dialogs/structure_dialogs.h"
#include "app/dialogs/wavepacket_dialogs.h"

// Stores the pointer only; windows are built later, one call at a time.
QtDialogs::QtDialogs(QWidget* parent) : parent_(parent) {}

void QtDialogs::message(const std::string& text) {
    ShowMessage(parent_, text);
}
// The result is a plain value and not an optional, so the caller has to handle every answer of the
// enumeration.
YesNoCancel QtDialogs::askYesNoCancel(const std::string& text) {
    return AskYesNoCancel(parent_, text);
}
std::optional<std::string> QtDialogs::openFile(const FileDialogRequest& request) {
    return ChooseFileToOpen(parent_, request);
}
std::optional<std::string> QtDialogs::saveFile(const FileDialogRequest& request) {
    return ChooseFileToSave(parent_, request);
}

std::optional<DensityGraphValues> QtDialogs::newDensityGraph(const DensityGraphValues& shown) {
    return ShowDensityGraphDialog(parent_, shown);
}
std::optional<RegionGraphValues> QtDialogs::newRegionGraph(const RegionGraphValues& shown) {
    return ShowRegionGraphDialog(parent_, shown);
}
std::optional<CurrentGraphValues> QtDialogs::newCurrentGraph(const CurrentGraphValues& shown) {
    return ShowCurrentGraphDialog(parent_, shown);
}
std::optional<SpectrumGraphValues> QtDialogs::newSpectrumGraph(const SpectrumGraphValues& shown) {
    return ShowSpectrumGraphDialog(parent_, shown);
}
std::optional<PrintGraphValues> QtDialogs::printGraphProperties(const PrintGraphValues& shown) {
    return ShowPrintGraphDialog(parent_, shown);
}

// The dialog limits the count it shows and accepts to 1 up to kMaxBarrierCount, so a `shown.count`
// of 0 appears as 1.
std::optional<BarrierCountValues> QtDialogs::barrierCount(const BarrierCountValues& shown) {
    return ShowBarrierCountDialog(parent_, shown);
}
std::optional<RegionCountValues> QtDialogs::regionCount(const RegionCountValues& shown) {
    return ShowRegionCountDialog(parent_, shown);
}
// The dialog edits a copy of `shown`: the page that comes back has the same number of rows, the
// same region numbers and the same page position, with new values in the rows.
std::optional<RegionPageValues> QtDialogs::regionPage(const RegionPageValues& shown) {
    return ShowRegionPageDialog(parent_, shown);
}
std::optional<LinearPotentialValues> QtDialogs::linearPotential(
    const LinearPotentialValues& shown) {
    return ShowLinearPotentialDialog(parent_, shown);
}
// Works like regionPage: only the five editable values of each row differ from `shown`.
std::optional<LinearPageValues> QtDialogs::linearPage(const LinearPageValues& shown) {
    return ShowLinearPageDialog(parent_, shown);
}
std::optional<ImportParameterValues> QtDialogs::importParameters(
    const ImportParameterValues& shown) {
    return ShowImportParametersDialog(parent_, shown);
}
std::optional<TravelingPacketValues> QtDialogs::travelingPacket(
    const TravelingPacketValues& shown) {
    return ShowTravelingPacketDialog(parent_, shown);
}
std::optional<LocalizedPacketValues> QtDialogs::localizedPacket(
    const LocalizedPacketValues& shown) {
    return ShowLocalizedPacketDialog(parent_, shown);
}
std::optional<PhononValues> QtDialogs::phonon(const PhononValues& shown) {
    return ShowPhononDialog(parent_, shown);
}
std::optional<PhotonValues> QtDialogs::photon(const PhotonValues& shown) {
    return ShowPhotonDialog(parent_, shown);
}
std::optional<ElectronInteractionValues> QtDialogs::electronInteraction(
    const ElectronInteractionValues& shown) {
    return ShowElectronInteractionDialog(parent_, shown);
}
std::optional<StrengthPageValues> QtDialogs::strengthPage(const StrengthPageValues& shown) {
    return ShowStrengthPageDialog(parent_, shown);
}
std::optional<AppliedVoltageValues> QtDialogs::appliedVoltage(const AppliedVoltageValues& shown) {
    return ShowAppliedVoltageDialog(parent_, shown);
}
std::optional<ResolutionValues> QtDialogs::resolution(const ResolutionValues& shown) {
    return ShowResolutionDialog(parent_, shown);
}
// Members of the defaults that have no field in the dialog come back as they were in `shown`.
std::optional<DefaultSettingsValues> QtDialogs::defaultSettings(
    const DefaultSettingsValues& shown) {
    return ShowDefaultSettingsDialog(parent_, shown);
}

// An optional holding an empty string is an accepted, empty note; only an optional without a value
// means that the dialog was cancelled.
std::optional<std::string> QtDialogs::projectNote(const std::string& note) {
    return ShowProjectNoteDialog(parent_, note);
}
