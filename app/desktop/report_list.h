#pragma once

// A read-only list whose lines show their tab characters as one tab stop, as the Project
// Information report is laid out.

#include <QListWidget>
#include <string>
#include <vector>

// Dialog units of the report's tab stop; a dialog unit is a quarter of the mean character width.
inline constexpr int kReportTabStopDialogUnits = 200;

QListWidget* MakeReportList(const std::vector<std::string>& lines, QWidget* parent);
// The tab stop of the list's font, in pixels.
int ReportTabStopPixels(const QFont& font);
