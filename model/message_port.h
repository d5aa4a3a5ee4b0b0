#pragma once

// The part of the dialog port that every command shares: message boxes and file dialogs.
// The desktop program implements it with Qt; tests implement it with a scripted fake.
// Each subsystem's dialog port (graph dialogs, setup dialogs) extends it with one method per
// dialog, taking the prefilled values and returning the entered ones, or nothing for Cancel.

#include <optional>
#include <string>

enum class YesNoCancel { Yes, No, Cancel };

struct FileDialogRequest {
    std::string title;             // caption, e.g. "Open Project"
    std::string filter;            // e.g. "ZEL Projects (*.prj)|*.prj||"
    std::string defaultExtension;  // without the dot
    std::string initialName;       // initial file name, may be empty
};

class MessagePort {
  public:
    virtual ~MessagePort() = default;
    // A message box with an OK button.
    virtual void message(const std::string& text) = 0;
    virtual YesNoCancel askYesNoCancel(const std::string& text) = 0;
    // The chosen path, or nothing on Cancel.
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
};
