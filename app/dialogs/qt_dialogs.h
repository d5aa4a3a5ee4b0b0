/*
 * Declares one object that can stand wherever a graph, setup or project dialog interface is
 * expected, so that code asking for values depends on the interface and not on widgets. A request
 * passes the values to show by reference and gets either a new set of values or an empty optional.
 * The caller's own values are not changed through the const reference, so it has to store an
 * accepted result itself.
 */
#pragma once

// The dialog ports of the setup, graph and project commands as real Qt windows. Every dialog is
// modal to the parent widget given at construction; message boxes and file dialogs too.

#include "graphs/graph_dialogs.h"
#include "setup/project_dialogs.h"
#include "setup/setup_dialogs.h"

// Only a pointer to the widget is used here, so the full type is not needed.
class QWidget;

// Inherits all three interfaces. Where several of them declare a function with the same signature,
// such as message, the single override here serves each of them.
class QtDialogs : public GraphDialogs, public SetupDialogs, public ProjectDialogs {
  public:
    // Explicit, so that a bare widget pointer does not silently turn into a set of dialogs.
    explicit QtDialogs(QWidget* parent);

    // The shared message boxes and file dialogs.
    void message(const std::string& text) override;
    YesNoCancel askYesNoCancel(const std::string& text) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;

    // Graph dialogs.
    std::optional<DensityGraphValues> newDensityGraph(const DensityGraphValues& shown) override;
    std::optional<RegionGraphValues> newRegionGraph(const RegionGraphValues& shown) override;
    std::optional<CurrentGraphValues> newCurrentGraph(const CurrentGraphValues& shown) override;
    std::optional<SpectrumGraphValues> newSpectrumGraph(const SpectrumGraphValues& shown) override;
    std::optional<PrintGraphValues> printGraphProperties(const PrintGraphValues& shown) override;

    // Setup dialogs.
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

    // Project dialogs.
    std::optional<std::string> projectNote(const std::string& note) override;

  private:
    // Not owned: this class does not delete it. It is handed to each dialog as its parent, so it
    // has to stay valid as long as requests are made.
    QWidget* parent_;
};
