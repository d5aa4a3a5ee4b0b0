#pragma once

// The message boxes and file dialogs every command shares. Message boxes carry the program's
// name as their caption.

#include <optional>
#include <string>

#include "model/message_port.h"

class QWidget;

inline constexpr const char* kMessageBoxCaption = "Zelmora";

// A message with one OK button.
void ShowMessage(QWidget* parent, const std::string& text);
// A question with the question icon and the buttons Yes, No and Cancel.
YesNoCancel AskYesNoCancel(QWidget* parent, const std::string& text);
// The file dialogs with the request's title, filter, default extension and initial name; the
// chosen path, or nothing on Cancel.
std::optional<std::string> ChooseFileToOpen(QWidget* parent, const FileDialogRequest& request);
std::optional<std::string> ChooseFileToSave(QWidget* parent, const FileDialogRequest& request);
