#pragma once

// A scripted MessagePort: records every message and answers questions and file dialogs from
// queues filled by the test. An unexpected question or file dialog fails the test.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "model/message_port.h"

class ScriptedMessages : public virtual MessagePort {
  public:
    std::vector<std::string> messages;             // every message shown, in order
    std::deque<YesNoCancel> answers;               // answers to askYesNoCancel
    std::deque<std::optional<std::string>> files;  // answers to openFile / saveFile
    std::vector<FileDialogRequest> fileRequests;   // every file dialog shown

    void message(const std::string& text) override { messages.push_back(text); }

    YesNoCancel askYesNoCancel(const std::string& text) override {
        messages.push_back(text);
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << text;
            return YesNoCancel::Cancel;
        }
        const YesNoCancel answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::optional<std::string> openFile(const FileDialogRequest& request) override {
        return nextFile(request);
    }
    std::optional<std::string> saveFile(const FileDialogRequest& request) override {
        return nextFile(request);
    }

  private:
    std::optional<std::string> nextFile(const FileDialogRequest& request) {
        fileRequests.push_back(request);
        if (files.empty()) {
            ADD_FAILURE() << "unexpected file dialog: " << request.title;
            return std::nullopt;
        }
        auto answer = files.front();
        files.pop_front();
        return answer;
    }
};
