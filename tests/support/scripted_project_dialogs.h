#pragma once

// A scripted ProjectDialogs: file dialogs and questions as ScriptedMessages answers them, and the
// note dialog from its own queue. Every note the dialog opened with is recorded; a note dialog
// with no answer queued fails the test.

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "setup/project_dialogs.h"
#include "support/scripted_messages.h"

class ScriptedProjectDialogs : public ScriptedMessages, public ProjectDialogs {
  public:
    std::deque<std::optional<std::string>> notes;  // answers: the text entered, or Cancel
    std::vector<std::string> notesShown;           // the note each dialog opened with

    std::optional<std::string> projectNote(const std::string& note) override {
        notesShown.push_back(note);
        if (notes.empty()) {
            ADD_FAILURE() << "unexpected note dialog";
            return std::nullopt;
        }
        auto answer = notes.front();
        notes.pop_front();
        return answer;
    }
};
