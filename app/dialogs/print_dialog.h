#pragma once

// The "Print Graph Properties:" dialog: caption and margins, with the size of the graph they
// leave updated as the margins change. Returns the values entered, or nothing on Cancel.

#include <optional>

#include "graphs/graph_dialogs.h"

class QWidget;

std::optional<PrintGraphValues> ShowPrintGraphDialog(QWidget* parent,
                                                     const PrintGraphValues& shown);
