#pragma once

// The "Project Note:" dialog: the entered note, or nothing on Cancel.

#include <optional>
#include <string>

class QWidget;

std::optional<std::string> ShowProjectNoteDialog(QWidget* parent, const std::string& note);
