// Dialogs that record every message box and answer from a queue.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "ports/dialogs.h"

namespace tarvik::testing {

// Plays the user in front of the dialogs: requests are stored for the test to inspect, and replies
// are taken from the front of two queues, one for message boxes and one for both file dialogs. A
// queue must therefore be filled in the order in which the code will ask.
class FakeDialogs : public Dialogs {
  public:
    std::vector<Message> messages;
    std::deque<Answer> answers;  // the next answers; when empty, the first button of the set
    std::vector<FileDialogRequest> openRequests, saveRequests;
    std::deque<std::optional<std::string>> fileAnswers;  // when empty: cancelled
    // Returns to 0 when each BeginWait has had its EndWait; waitCount only grows.
    int waitDepth = 0;
    int waitCount = 0;

    // A queued answer is returned without checking that the box has such a button.
    Answer ShowMessage(const Message& message) override {
        messages.push_back(message);
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        switch (message.buttons) {
            case Buttons::Ok:
                return Answer::Ok;
            case Buttons::YesNo:
            case Buttons::YesNoCancel:
                return Answer::Yes;
            case Buttons::AbortRetryIgnore:
                return Answer::Abort;
        }
        return Answer::Ok;
    }
    std::optional<std::string> OpenFile(const FileDialogRequest& request) override {
        openRequests.push_back(request);
        return NextFile();
    }
    std::optional<std::string> SaveFile(const FileDialogRequest& request) override {
        saveRequests.push_back(request);
        return NextFile();
    }
    void BeginWait() override {
        ++waitDepth;
        ++waitCount;
    }
    void EndWait() override { --waitDepth; }

  private:
    // An entry may itself be nullopt, which scripts a cancelled dialog between two chosen files.
    std::optional<std::string> NextFile() {
        if (fileAnswers.empty()) return std::nullopt;
        auto a = fileAnswers.front();
        fileAnswers.pop_front();
        return a;
    }
};

}  // namespace tarvik::testing
