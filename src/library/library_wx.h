// The library's windows on wxWidgets: the library page of the program
// started without a work, the dialog of the search across works, and its
// result window with the column "Werk". They only show and forward; the
// logic is LibraryPage, CrossSearch and CrossResults.
#pragma once

#include <wx/dialog.h>
#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/cross_results.h"
#include "library/cross_search.h"
#include "library/library_page.h"
#include "ports/dialogs.h"

class wxTimer;
class wxBoxSizer;
class wxScrolledWindow;
class wxStaticText;

namespace tarvik {

class CrossResultView;

// The search across works as one process offers it: the dialog, the search
// and the one result window. A hit is opened by openHit with its work and
// the request for it.
class CrossSearchWindows {
  public:
    using OpenHit = std::function<void(const LibraryWork& work, const WorkRequest& request)>;
    CrossSearchWindows(Dialogs& dialogs, std::function<wxWindow*()> owner, OpenHit openHit);
    ~CrossSearchWindows();

    // Asks for the query (with suggestions from every work) and shows the hits.
    void Open(const std::vector<LibraryWork>& works);
    // Runs the query and shows the result window (no dialog), for tests and
    // for a query given already. Windows-1252.
    void Search(const std::vector<LibraryWork>& works, const std::string& query, int wholeWords);
    // The result window while it is shown.
    wxDialog* ResultView() const;
    const CrossResults* Results() const { return results_.get(); }
    // The suggestions of every work for a typed prefix (Windows-1252).
    std::vector<std::string> Suggestions(const std::vector<LibraryWork>& works,
                                         const std::string& prefix);
    void OpenRow(size_t row);
    // The result window for the last search, anew.
    void ShowResults(const std::string& query);
    void CloseResults();

  private:
    void Prepare(const std::vector<LibraryWork>& works);

    Dialogs& dialogs_;
    std::function<wxWindow*()> owner_;
    OpenHit openHit_;
    std::vector<LibraryWork> works_;
    std::unique_ptr<CrossSearch> search_;
    std::unique_ptr<CrossResults> results_;
    CrossResultView* view_ = nullptr;
    int wholeWords_ = 2;
    std::string lastQuery_;
};

// The library page: each work with its title and an open button, adding and
// removing works, and the search across them.
class LibraryFrame : public wxFrame {
  public:
    LibraryFrame(Dialogs& dialogs, LibraryPage::Context context);
    ~LibraryFrame() override;

    LibraryPage& Page() { return page_; }
    CrossSearchWindows& CrossWindows() { return cross_; }
    // Shows the rows anew when the library or an open state changed.
    void Refresh(bool force = false);
    // "Werk hinzufügen…" with a folder already picked (the button asks for one).
    void AddFolder(const std::string& folder);

  private:
    void Rebuild();
    void PickFolder();

    Dialogs& dialogs_;
    LibraryPage page_;
    CrossSearchWindows cross_;
    wxScrolledWindow* rows_ = nullptr;
    wxBoxSizer* rowSizer_ = nullptr;
    wxStaticText* empty_ = nullptr;
    wxWindow* searchButton_ = nullptr;
    std::unique_ptr<wxTimer> poll_;
};

}  // namespace tarvik
