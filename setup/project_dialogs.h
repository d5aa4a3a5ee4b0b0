#pragma once

// The dialogs of the project commands (open, save, note), as a port. The desktop program
// implements it with Qt dialogs; tests implement it with a scripted fake.

#include <optional>
#include <string>

#include "model/message_port.h"

inline constexpr const char* kNoteDialogCaption = "Project Note:";

class ProjectDialogs : public virtual MessagePort {
  public:
    // Dialog 135 "Project Note:" ("Enter a project note:"), opening with `note`: the entered
    // text, or nothing on Cancel.
    virtual std::optional<std::string> projectNote(const std::string& note) = 0;
};
