#pragma once

// Pictures as files: a graph, a summary or transmission curves drawn into a PNG, or into a PDF (a
// graph's printed page, a summary's or transmission curves' picture as one page). Each file is
// written whole or not at all.

#include <string>

#include "app/plot/graph_for_picture.h"
#include "views/summary_plot.h"
#include "views/transmission_plot.h"

// Each returns false with the reason in `error` when the file cannot be written.
bool WriteGraphPng(const GraphForPicture& graph, int width, int height, const std::string& path,
                   std::string& error);
// The printed page with the print dialog's default margins and `caption` under the graph.
bool WriteGraphPdf(const GraphForPicture& graph, const std::string& caption,
                   const std::string& path, std::string& error);
bool WriteSummaryPng(const SummaryPlot& plot, int width, int height, const std::string& path,
                     std::string& error);
// A page of width × height pixels at 96 per inch.
bool WriteSummaryPdf(const SummaryPlot& plot, int width, int height, const std::string& path,
                     std::string& error);
bool WriteTransmissionPng(const TransmissionPlot& plot, int width, int height,
                          const std::string& path, std::string& error);
bool WriteTransmissionPdf(const TransmissionPlot& plot, int width, int height,
                          const std::string& path, std::string& error);
