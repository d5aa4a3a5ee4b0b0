#pragma once

// The list of the project information report: one line per entry, exactly as given, with tab
// characters aligned at one tab stop of 200 dialog units (50 average character widths).

#include <string>
#include <vector>

class QListWidget;

QListWidget* makeReportList(const std::vector<std::string>& lines);

// The tab stop of the list in pixels for its font.
double reportTabStop(const QListWidget& list);
