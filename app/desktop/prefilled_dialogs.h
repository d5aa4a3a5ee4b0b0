/*
 * Implements the graph, setup and project dialog interfaces in one class, so that a single object
 * can serve all three kinds of command. The command dialogs hand back a copy of the values passed
 * in and never an empty optional, so a command goes on with exactly what it proposed. The message,
 * question, file and note boxes do wait for the user, and all but the message can be cancelled. A
 * subclass can override single dialogs with windows of its own and inherit the rest.
 */
#pragma once

// Dialogs that confirm every command dialog with the values it was shown (OK), with real message
// boxes and file dialogs. The desktop program uses them where no window of its own exists yet for
// a dialog.

#include "graphs/graph_dialogs.h"
#include "setup/project_dialogs.h"
#include "setup/setup_dialogs.h"

class QWidget;

class PrefilledDialogs : public GraphDialogs, public SetupDialogs, public ProjectDialogs {
  public:
    // With a null parent the boxes open as windows without an owner.
    explicit PrefilledDialogs(QWidget* parent) : parent_(parent) {}

    // Returns only once the user has dismissed the box.
    void message(const std::string& text) override;
    YesNoCancel askYesNoCancel(const std::string& text) override;
    std::optional<std::string> openFile(const FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const FileDialogRequest& request) override;

    // Gives the edited note, cut to the text limit, or nothing when the box was cancelled.
    std::optional<std::string> projectNote(const std::string& note) override;

    // The reference is copied into the optional, so the result stays valid when the caller's
    // values later change or go. The other command dialogs below work the same way.
    std::optional<DensityGraphValues> newDensityGraph(const DensityGraphValues& shown) override {
        return shown;
    }
    std::optional<RegionGraphValues> newRegionGraph(const RegionGraphValues& shown) override {
        return shown;
    }
    std::optional<CurrentGraphValues> newCurrentGraph(const CurrentGraphValues& shown) override {
        return shown;
    }
    std::optional<SpectrumGraphValues> newSpectrumGraph(const SpectrumGraphValues& shown) override {
        return shown;
    }
    std::optional<PrintGraphValues> printGraphProperties(const PrintGraphValues& shown) override {
        return shown;
    }

    // No range is applied here: whatever count the command passes in comes back as confirmed.
    std::optional<BarrierCountValues> barrierCount(const BarrierCountValues& shown) override {
        return shown;
    }
    std::optional<RegionCountValues> regionCount(const RegionCountValues& shown) override {
        return shown;
    }
    std::optional<RegionPageValues> regionPage(const RegionPageValues& shown) override {
        return shown;
    }
    std::optional<LinearPotentialValues> linearPotential(
        const LinearPotentialValues& shown) override {
        return shown;
    }
    std::optional<LinearPageValues> linearPage(const LinearPageValues& shown) override {
        return shown;
    }
    std::optional<ImportParameterValues> importParameters(
        const ImportParameterValues& shown) override {
        return shown;
    }
    std::optional<TravelingPacketValues> travelingPacket(
        const TravelingPacketValues& shown) override {
        return shown;
    }
    std::optional<LocalizedPacketValues> localizedPacket(
        const LocalizedPacketValues& shown) override {
        return shown;
    }
    std::optional<PhononValues> phonon(const PhononValues& shown) override { return shown; }
    std::optional<PhotonValues> photon(const PhotonValues& shown) override { return shown; }
    std::optional<ElectronInteractionValues> electronInteraction(
        const ElectronInteractionValues& shown) override {
        return shown;
    }
    std::optional<StrengthPageValues> strengthPage(const StrengthPageValues& shown) override {
        return shown;
    }
    std::optional<AppliedVoltageValues> appliedVoltage(const AppliedVoltageValues& shown) override {
        return shown;
    }
    std::optional<ResolutionValues> resolution(const ResolutionValues& shown) override {
        return shown;
    }
    std::optional<DefaultSettingsValues> defaultSettings(
        const DefaultSettingsValues& shown) override {
        return shown;
    }

  private:
    // Not owned; it must still exist whenever a box is opened.
    QWidget* parent_;
};

// "ZEL Projects (*.prj)|*.prj||" as a Qt name filter: "ZEL Projects (*.prj)".
std::string QtNameFilter(const std::string& filter);
