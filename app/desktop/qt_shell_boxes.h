#pragma once

// The shell boxes as the dialogs library shows them: the welcome box, the about box and the
// project report.

#include "app/desktop/desktop_ports.h"

class QtShellBoxes : public ShellBoxes {
  public:
    explicit QtShellBoxes(QWidget* parent) : parent_(parent) {}
    void welcome() override;
    void about() override;
    void projectReport(const std::vector<std::string>& lines) override;

  private:
    QWidget* parent_;
};
