#pragma once

#include <string>
#include <vector>

#include "ports/dialogs.h"

namespace tarvik::testing {

// Records every message box as "caption: text".
class RecordingDialogs : public Dialogs {
  public:
    Answer ShowMessage(const Message& m) override {
        shown.push_back(m.caption + ": " + m.text);
        return Answer::Ok;
    }
    std::vector<std::string> shown;
};

}  // namespace tarvik::testing
