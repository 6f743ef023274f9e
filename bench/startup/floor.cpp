// The floor: a frame with a web view that loads the frameset, nothing else:
// what the toolkit itself needs for a first page.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/webview.h>

class FloorApp : public wxApp {
  public:
    bool OnInit() override {
        if (argc < 2) return false;
        auto* frame = new wxFrame(nullptr, wxID_ANY, "floor");
        wxWebView::New(frame, wxID_ANY, argv[1]);
        frame->Show();
        return true;
    }
};

wxIMPLEMENT_APP(FloorApp);
