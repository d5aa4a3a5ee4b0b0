#pragma once

// Help Contents: the program's manual, an HTML document shipped inside the program, in a window
// of its own.

#include <QTextBrowser>

inline constexpr const char* kManualUrl = "qrc:/help/manual.html";

class HelpWindow : public QTextBrowser {
  public:
    HelpWindow();
    // Shows the manual at its first topic and brings the window to the front.
    void showContents();
};
