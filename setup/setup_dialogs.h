#pragma once

// The dialogs of the setup commands, as a port: each method shows one dialog prefilled with the
// given values and returns the values entered, or nothing on Cancel. The desktop program
// implements the port with Qt dialogs; tests implement it with a scripted fake.
//
// Rules for an implementation:
// - Every real is shown with formatRealForDialog (model/number_text.h): 15 significant digits, so
//   a value shown and confirmed unchanged comes back unchanged.
// - A field whose text is not a finite number keeps the dialog open; OK returns only numbers.
// - Values are in the units the user sees (Å, eV, fs, V, K, me), as the field comments say.

#include <optional>
#include <vector>

#include "model/message_port.h"
#include "model/project.h"

// Dialog 157 "Number of Barriers / Wells": field 1040 with its spin control 1060 (range 1..10000).
struct BarrierCountValues {
    int count = 4;
};

// Dialog 143 "Quantum Structure:": field 1017 "Number of Regions:".
struct RegionCountValues {
    int count = 0;
};

// One row of a region page. The region number is shown for orientation only.
struct RegionPageRow {
    int region = 0;
    double zAng = 0;
    double vStartEv = 0;
    double vStepEv = 0;
    double vStopEv = 0;
    double massMe = 0;
};
// Dialogs 138, 139 and 140 "Quantum Structure:": three, two or one row (chosen by rows.size()).
struct RegionPageValues {
    std::vector<RegionPageRow> rows;
    int page = 1;       // which page of the table this is (1-based), shown as "Page 1 of 2"
    int pageCount = 1;  // how many pages the table has
};

// Dialog 162 "Piecewise Linear Potential:".
struct LinearPotentialValues {
    int rows = 0;                  // 1005 "Regions:"
    double leftVoltEv = 0;         // 1049 "Left-Side Voltage (eV):"
    double rightVoltEv = 0;        // 1002 "Right-Side Voltage (eV):"
    double boundaryLengthAng = 0;  // 1003 "Boundary length (Ang):"
    double boundaryMassMe = 0;     // 1004 "Boundary Mass (me):"
};

// One row of a piecewise-linear page; the row number is shown for orientation only.
struct LinearPageRow {
    int row = 0;
    double zEndAng = 0;   // "Position (Ang):"
    double vStartEv = 0;  // "From:"
    double vEndEv = 0;    // "To:"
    double massMe = 0;
    double strength = 0;  // "Interaction:"
};
// Dialogs 159, 160 and 161: three, two or one row (chosen by rows.size()).
struct LinearPageValues {
    std::vector<LinearPageRow> rows;
    int page = 1;       // which page of the rows this is (1-based)
    int pageCount = 1;  // how many pages the rows have
};

// Dialog 166 "Importing a potential structure", group "Set Parameters:".
struct ImportParameterValues {
    double boundaryLengthAng = 0;  // 1062 "Boundary Length (Ang):"
    double massMe = 0;             // 1002 "Effective Mass (me):"
    double leftVoltEv = 0;         // 1003 "Left Boundary Potential (eV)"
    double rightVoltEv = 0;        // 1004 "Right Boundary Potential (eV):"
    double strength = 0;           // 1005 "Interaction Strength:"
};

// Dialog 141 "Traveling Wavepacket Properties:".
struct TravelingPacketValues {
    double centerAng = 0;  // 1008 "Center:"
    double widthAng = 0;   // 1009 "Width:"
    double eStartEv = 0;   // 1010 "Start:"
    double eStepEv = 0;    // 1011 "Step:"
    double eStopEv = 0;    // 1012 "Stop:"
    int direction = 0;     // 1038 "Right" = 0, 1034 "Left" = 1
};

// Dialog 154 "Localized Wavepacket:" (both electrons).
struct LocalizedPacketValues {
    double z1Ang = 0;  // 1036, left null point
    double z2Ang = 0;  // 1037, right null point
};

// Radio group "Interaction Strength for device:" of dialog 147.
enum class StrengthChoice {
    EachRegion = 0,   // 1038 "Set strength for each region"
    GlobalValue = 1,  // 1034 "Set Global Parameter"
    KeepValues = 2,   // 1035 "Don't change the values." (the choice the dialog opens on)
};

// Dialog 147 "Phonon Scattering:".
struct PhononValues {
    double epStartEv = 0;     // 1030
    double epStepEv = 0;      // 1002
    double epStopEv = 0;      // 1003
    double temperatureK = 0;  // 1029
    StrengthChoice choice = StrengthChoice::KeepValues;
    // 1063 "Global Interation:"; the dialog refuses OK unless it lies in 0..1e30.
    double globalStrength = 0;
};

// Dialog 148 "Photon Scattering:".
struct PhotonValues {
    double epStartEv = 0;            // 1030
    double epStepEv = 0;             // 1002
    double epStopEv = 0;             // 1003
    double pulseCenterStartFs = 0;   // 1004
    double pulseCenterStepFs = 0;    // 1005
    double pulseCenterStopFs = 0;    // 1006
    double pulseWidthFs = 0;         // 1007, 0 = continuous
    double cubeLengthAng = 0;        // 1032 "Length of cube (Ang):"
    double diel = 0;                 // 1031 "Dielectric constant:"
    bool acceptNextDialogs = false;  // 1039, opens cleared; not used
};

// Dialog 158 "Electron-Electron Interaction:".
struct ElectronInteractionValues {
    ElectronProblem problem =
        ElectronProblem::oneElectron;  // 1038 "One-Electron", 1034 "Two-Electron"
    int eeMultiple = 0;                // 1042 "Relative spatial period of Vee: ", grid steps
    double diel = 0;                   // 1045 "Dielectric Constant:"
    double localizedElectrons = 0;     // 1050 "Number of Localized Electrons:", entered as a real
};

// One row of a strength page; region number and position are for orientation only.
struct StrengthPageRow {
    int region = 0;
    double zAng = 0;
    double start = 0;
    double step = 0;
    double stop = 0;
};
// Dialogs 144, 145 and 146 "Interaction Strength:": three, two or one row.
struct StrengthPageValues {
    std::vector<StrengthPageRow> rows;
    int page = 1;       // which page of the table this is (1-based)
    int pageCount = 1;  // how many pages the table has
};

// Dialog 142 "Applied Voltage:".
struct AppliedVoltageValues {
    double startV = 0;  // 1014
    double stepV = 0;   // 1015
    double stopV = 0;   // 1016
};

// Dialog 137 "Resolution:".
struct ResolutionValues {
    double dzAng = 0;  // 1007 "Spatial (Ang):"
    double dtFs = 0;   // 1006 "Temporal (fs):"
};

// Dialog 164 "Default Settings:".
struct DefaultSettingsValues {
    Defaults defaults;  // the nine fields, in the units of Defaults
    // 1059 "Integral covers entire region. Default only half region."; opens ticked.
    bool halfRegionIntegral = true;
};

class SetupDialogs : public virtual MessagePort {
  public:
    virtual std::optional<BarrierCountValues> barrierCount(const BarrierCountValues& shown) = 0;
    virtual std::optional<RegionCountValues> regionCount(const RegionCountValues& shown) = 0;
    virtual std::optional<RegionPageValues> regionPage(const RegionPageValues& shown) = 0;
    virtual std::optional<LinearPotentialValues> linearPotential(
        const LinearPotentialValues& shown) = 0;
    virtual std::optional<LinearPageValues> linearPage(const LinearPageValues& shown) = 0;
    virtual std::optional<ImportParameterValues> importParameters(
        const ImportParameterValues& shown) = 0;
    virtual std::optional<TravelingPacketValues> travelingPacket(
        const TravelingPacketValues& shown) = 0;
    virtual std::optional<LocalizedPacketValues> localizedPacket(
        const LocalizedPacketValues& shown) = 0;
    virtual std::optional<PhononValues> phonon(const PhononValues& shown) = 0;
    virtual std::optional<PhotonValues> photon(const PhotonValues& shown) = 0;
    virtual std::optional<ElectronInteractionValues> electronInteraction(
        const ElectronInteractionValues& shown) = 0;
    virtual std::optional<StrengthPageValues> strengthPage(const StrengthPageValues& shown) = 0;
    virtual std::optional<AppliedVoltageValues> appliedVoltage(
        const AppliedVoltageValues& shown) = 0;
    virtual std::optional<ResolutionValues> resolution(const ResolutionValues& shown) = 0;
    virtual std::optional<DefaultSettingsValues> defaultSettings(
        const DefaultSettingsValues& shown) = 0;
};
