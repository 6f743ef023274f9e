// What a request to close the main window does: with "speichern_beim_beenden"
// = 1 the content page is asked first, unless the close was confirmed.
#pragma once

#include <functional>

#include "ports/browser.h"
#include "shell/content_navigation.h"
#include "shell/startup.h"

namespace tarvik {

class CloseHandling {
  public:
    CloseHandling(ShellState& state, Browser& browser, ContentNavigation& content)
        : state_(state), browser_(browser), content_(content) {}

    // A close request (close box, Alt+F4, "&Beenden", a confirmed close):
    // true when the window closes now, false when the page was asked instead.
    bool OnClose();

    // The close the page or the person confirmed ("#_beenden1", the answer No
    // to "Eingaben speichern?", the session ending): sets closeConfirmed and
    // asks the window to close.
    void ConfirmAndClose();

    // Whether the pages may be asked at all: while they could not have their
    // answer served, asking would keep the window open for good.
    void SetPagesMayAnswer(std::function<bool()> may) { pagesMayAnswer_ = std::move(may); }

    // Set by the window: asks it to close (it calls OnClose in turn).
    void SetCloseRequest(std::function<void()> request) { request_ = std::move(request); }

  private:
    ShellState& state_;
    Browser& browser_;
    ContentNavigation& content_;
    std::function<void()> request_;
    std::function<bool()> pagesMayAnswer_;
};

}  // namespace tarvik
