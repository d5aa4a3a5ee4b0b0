#pragma once

// The dialogs of the graph and setup commands, answered from the command line instead of a
// window. A dialog without a value of its own on the command line is confirmed exactly as it
// was shown. Every message the commands show is kept: a batch run treats it as a failure, since
// the desktop's fall-back to defaults must never happen unnoticed.

#include <optional>
#include <string>
#include <vector>

#include "batch/cli_args.h"
#include "graphs/graph_dialogs.h"
#include "setup/setup_dialogs.h"

class BatchDialogs : public GraphDialogs, public SetupDialogs {
  public:
    // --- What the command line asks for.
    // The next new-graph dialog; without one a charge dialog keeps its defaults and gets
    // `defaultSeriesName` as series name.
    std::optional<CliGraph> graph;
    std::string defaultSeriesName;
    std::optional<int> barrierCountAnswer;
    std::optional<double> energyStartEv, energyStopEv;
    std::optional<AppliedVoltageValues> voltage;
    std::optional<double> dzAng, dtFs;
    std::optional<std::string> fileToOpen;  // the answer to an open-file dialog
    CliImport importValues;

    // --- What the commands said.
    std::vector<std::string> messages;

    void message(const std::string& text) override;
    YesNoCancel askYesNoCancel(const std::string& text) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;

    std::optional<DensityGraphValues> newDensityGraph(const DensityGraphValues& shown) override;
    std::optional<RegionGraphValues> newRegionGraph(const RegionGraphValues& shown) override;
    std::optional<CurrentGraphValues> newCurrentGraph(const CurrentGraphValues& shown) override;
    std::optional<SpectrumGraphValues> newSpectrumGraph(const SpectrumGraphValues& shown) override;
    // A batch run prints nothing; a picture of a page is drawn with the dialog's defaults.
    std::optional<PrintGraphValues> printGraphProperties(const PrintGraphValues& shown) override;

    std::optional<BarrierCountValues> barrierCount(const BarrierCountValues& shown) override;
    std::optional<RegionCountValues> regionCount(const RegionCountValues& shown) override;
    std::optional<RegionPageValues> regionPage(const RegionPageValues& shown) override;
    std::optional<LinearPotentialValues> linearPotential(
        const LinearPotentialValues& shown) override;
    std::optional<LinearPageValues> linearPage(const LinearPageValues& shown) override;
    std::optional<ImportParameterValues> importParameters(
        const ImportParameterValues& shown) override;
    std::optional<TravelingPacketValues> travelingPacket(
        const TravelingPacketValues& shown) override;
    std::optional<LocalizedPacketValues> localizedPacket(
        const LocalizedPacketValues& shown) override;
    std::optional<PhononValues> phonon(const PhononValues& shown) override;
    std::optional<PhotonValues> photon(const PhotonValues& shown) override;
    std::optional<ElectronInteractionValues> electronInteraction(
        const ElectronInteractionValues& shown) override;
    std::optional<StrengthPageValues> strengthPage(const StrengthPageValues& shown) override;
    std::optional<AppliedVoltageValues> appliedVoltage(const AppliedVoltageValues& shown) override;
    std::optional<ResolutionValues> resolution(const ResolutionValues& shown) override;
    std::optional<DefaultSettingsValues> defaultSettings(
        const DefaultSettingsValues& shown) override;

    // The first message as one line for stderr, or "" when none was shown.
    std::string firstMessage() const;
};
