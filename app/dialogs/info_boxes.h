#pragma once

// The boxes that only show something: the project information report, the welcome box shown at
// start-up and the about box.

#include <string>
#include <vector>

class QWidget;

// "Project Information:": every line as given, with a tab stop for the tab characters.
void ShowProjectReport(QWidget* parent, const std::vector<std::string>& lines);
// "Welcome!", until the user presses OK.
void ShowWelcomeBox(QWidget* parent);
// "About the program".
void ShowAboutBox(QWidget* parent);
