#pragma once

// The dialogs behind the new-graph commands. Each method shows one dialog prefilled with the given
// values and returns what the user entered, or nothing for Cancel. The desktop program implements
// them with Qt dialogs; tests use a scripted fake.

#include <optional>
#include <string>

#include "model/message_port.h"

inline constexpr const char* kDensityDialogCaption = "New probability density graph:";
inline constexpr const char* kRegionDialogCaption = "New Charge Graph:";
inline constexpr const char* kCurrentDialogCaption = "New current graph:";
inline constexpr const char* kSpectrumDialogCaption = "Create a new energy spectrum graph:";

// Density graph: region and wavefunction component.
struct DensityGraphValues {
    double fromAng = 0;  // "From (Ang):"
    double toAng = 0;    // "To (Ang):"
    std::string title;   // "Title of Graph:"
    int component = 3;   // "Wavefunction Component:": 0 "| 2 >", 1 "| 0 >", 2 "| 1 >", 3 "Total"
};

// Charge and centre-of-charge graphs share one dialog.
struct RegionGraphValues {
    double fromAng = 0;      // "From (Ang):"
    double toAng = 0;        // "To (Ang):"
    double spanFs = 0;       // "Display Time (fs):"
    std::string title;       // "Title of Graph:"
    std::string seriesName;  // "If saving, enter the series name:"
};

struct CurrentGraphValues {
    double locationAng = 0;  // "Location (Ang):"
    double spanFs = 0;       // "Display Time (fs):"
    std::string title;       // "Title of Graph:"
    std::string seriesName;  // "If saving, enter the series name:"
};

struct SpectrumGraphValues {
    double fromEv = 0;            // "From (eV):"
    double toEv = 0;              // "To (eV):"
    int points = 0;               // "Number of Points:" (energy intervals)
    double temporalMultiple = 0;  // "Temporal Multiple:"
    int spatialMultiple = 0;      // "Spatial Multiple:"
    int spectrum = 2;        // "Type of Energy Spectrum:": 0 "Initial Incident", 1 "Reflected",
                             // 2 "Transmitted"
    std::string seriesName;  // "If saving, enter series name:"
};

// Dialog 134 "Print Graph Properties:": caption and margins in inches. It always opens with these
// defaults, not with the values last used.
inline constexpr const char* kPrintDialogCaption = "Print Graph Properties:";
struct PrintGraphValues {
    std::string caption;    // 1001 "Caption of Graph:"
    double leftIn = 1;      // 1002 "Left:"
    double rightIn = 1;     // 1003 "Right:"
    double topIn = 1;       // 1004 "Top:"
    double bottomIn = 3.5;  // 1005 "Bottom:"
};

class GraphDialogs : public virtual MessagePort {
  public:
    virtual std::optional<DensityGraphValues> newDensityGraph(const DensityGraphValues& shown) = 0;
    virtual std::optional<RegionGraphValues> newRegionGraph(const RegionGraphValues& shown) = 0;
    virtual std::optional<CurrentGraphValues> newCurrentGraph(const CurrentGraphValues& shown) = 0;
    virtual std::optional<SpectrumGraphValues> newSpectrumGraph(
        const SpectrumGraphValues& shown) = 0;
    virtual std::optional<PrintGraphValues> printGraphProperties(const PrintGraphValues& shown) = 0;
};
