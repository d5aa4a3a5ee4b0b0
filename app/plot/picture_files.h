#pragma once

// Pictures as files: a graph, a summary, transmission or current-voltage curves drawn into a PNG or
// an SVG drawing, or into a PDF (a graph's printed page, a summary's or transmission curves'
// picture as one page). Each file is written whole or not at all.

#include <string>

#include "app/plot/graph_for_picture.h"
#include "app/plot/plot_options.h"
#include "views/iv_plot.h"
#include "views/summary_plot.h"
#include "views/transmission_plot.h"

// Each returns false with the reason in `error` when the file cannot be written.
bool WriteGraphPng(const GraphForPicture& graph, int width, int height, const std::string& path,
                   std::string& error);
// The printed page with the print dialog's default margins and `caption` under the graph.
bool WriteGraphPdf(const GraphForPicture& graph, const std::string& caption,
                   const std::string& path, std::string& error);
// A graph drawn as its window shows it, as an SVG drawing of width × height pixels.
bool WriteGraphSvg(const GraphForPicture& graph, int width, int height, const std::string& path,
                   std::string& error);
// A summary's or transmission curves' picture of width × height pixels: a PNG, an SVG drawing of
// that size, or one PDF page of it at 96 pixels per inch.
bool WriteSummaryPicture(const SummaryPlot& plot, PictureFormat format, int width, int height,
                         const std::string& path, std::string& error);
bool WriteTransmissionPicture(const TransmissionPlot& plot, PictureFormat format, int width,
                              int height, const std::string& path, std::string& error);
bool WriteCurrentVoltagePicture(const CurrentVoltagePlot& plot, PictureFormat format, int width,
                                int height, const std::string& path, std::string& error);
