#pragma once

// The command line of zelmora-plot: [--size WxH] [--format png|pdf|svg] [--out DIR] [--log-y]
// FILE...

#include <optional>
#include <string>
#include <vector>

enum class PictureFormat { Png, Pdf, Svg };

struct PlotOptions {
    int width = 800;  // pixels of a PNG picture
    int height = 600;
    PictureFormat format = PictureFormat::Png;
    std::string outDir;  // empty: each file's own folder
    bool logY = false;   // transmission curves on a logarithmic T axis
    std::vector<std::string> files;
    bool help = false;
};

// The options, or nothing with one line in `error` on a malformed command line.
std::optional<PlotOptions> ParsePlotArguments(const std::vector<std::string>& args,
                                              std::string& error);

std::string PlotUsage();

// Where the picture of `file` goes: DIR/<file name without .zel or .csv>.<png|pdf|svg>.
std::string PicturePath(const std::string& file, const PlotOptions& options);
