// The floor: a frame with a web view that loads the frameset, nothing else.
// Its first page is there when the browser reports the top document loaded,
// which happens once the frames inside it have loaded.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/webview.h>

#include "report.h"

class FloorApp : public wxApp {
  public:
    bool OnInit() override {
        if (argc < 2) return false;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "floor");
        auto* view = wxWebView::New(frame, wxID_ANY, argv[1]);
        view->Bind(wxEVT_WEBVIEW_LOADED, [](wxWebViewEvent&) {
            bench::Report("floor");
            std::_Exit(0);
        });
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(FloorApp);
