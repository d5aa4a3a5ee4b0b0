#pragma once

// The dialogs of the graph commands, answered for zelmora-plot: the open-file dialog with the
// file to draw, the print dialog with its defaults and a caption; the messages are kept.

#include <optional>
#include <string>
#include <vector>

#include "graphs/graph_dialogs.h"

class PlotDialogs : public GraphDialogs {
  public:
    std::string fileToOpen;
    std::string caption;  // of the printed page
    std::vector<std::string> messages;

    void message(const std::string& text) override { messages.push_back(text); }
    YesNoCancel askYesNoCancel(const std::string& text) override {
        messages.push_back(text);
        return YesNoCancel::Cancel;
    }
    std::optional<std::string> openFile(const FileDialogRequest&) override { return fileToOpen; }
    std::optional<std::string> saveFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<DensityGraphValues> newDensityGraph(const DensityGraphValues&) override {
        return std::nullopt;
    }
    std::optional<RegionGraphValues> newRegionGraph(const RegionGraphValues&) override {
        return std::nullopt;
    }
    std::optional<CurrentGraphValues> newCurrentGraph(const CurrentGraphValues&) override {
        return std::nullopt;
    }
    std::optional<SpectrumGraphValues> newSpectrumGraph(const SpectrumGraphValues&) override {
        return std::nullopt;
    }
    // The dialog's default margins, with the caption.
    std::optional<PrintGraphValues> printGraphProperties(const PrintGraphValues& shown) override {
        PrintGraphValues values = shown;
        values.caption = caption;
        return values;
    }
};
