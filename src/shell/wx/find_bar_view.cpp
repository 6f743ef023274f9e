/*
 * Searches the shown page from a bar with a text field, step buttons and a case switch. Input in
 * the bar goes to the FindInPage logic, which was given a WebKitFinder to reach WebKit's find
 * controller. Results come back later as signals or as the end of a script; the finder hands them
 * to the logic and then has the bar refresh its status text. Finder and logic refer to each other,
 * so the bar holds a separate pointer to the logic that the finder reads at each result. While the
 * bar is shown, an extra style sheet colours the current match in the page.
 */
#include "shell/wx/find_bar_view.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/webview.h>

#include <optional>

#include "platform/script_text.h"
#include "resources/accessible_wx.h"
#include "shell/wx/browser_wx.h"

namespace tarvik {
namespace {

// How many matches come before the selected one, counted as WebKit's find
// controller counts them: frame by frame in the order of the frame tree, each
// frame's rendered text (as innerText and a selection's text read it). The
// text before the match is read through the selection, which is put back at
// once. -1 when no frame holds the match as its selection, or a frame cannot
// be read.
constexpr const char* kLocateScript = R"JS(
(function (needle, matchCase) {
  function fold(s) { return matchCase ? s : s.toLowerCase(); }
  needle = fold(needle);
  if (!needle) return -1;
  function count(text) {
    text = fold(text);
    var n = 0;
    for (var at = text.indexOf(needle); at >= 0; at = text.indexOf(needle, at + needle.length)) n++;
    return n;
  }
  var frames = [], blind = false;
  (function collect(w) {
    try { if (!w.document) throw 0; } catch (e) { blind = true; return; }
    frames.push(w);
    for (var i = 0; i < w.frames.length; i++) collect(w.frames[i]);
  })(window);
  if (blind) return -1;
  var target = null;
  frames.forEach(function (w) {
    var s = w.getSelection();
    if (s && s.rangeCount && fold(String(s)) === needle && (!target || w.document.hasFocus()))
      target = w;
  });
  if (!target) return -1;
  var before = 0;
  for (var i = 0; frames[i] !== target; i++) {
    var body = frames[i].document.body;
    before += count(body ? body.innerText : '');
  }
  var d = target.document, s = target.getSelection(), match = s.getRangeAt(0);
  var head = d.createRange();
  head.setStart(d.body || d.documentElement, 0);
  head.setEnd(match.startContainer, match.startOffset);
  s.removeAllRanges();
  s.addRange(head);
  var text = String(s);
  s.removeAllRanges();
  s.addRange(match);
  return before + count(text);
})
)JS";

// WebKit's find controller searches the top document and all its frames.
class WebKitFinder : public PageFinder {
  public:
    // Without a view or a native backend the controller stays null, and the finder then does
    // nothing: each request tests for it first.
    WebKitFinder(wxWebView* view, FindInPage*& logic, std::function<void()> changed)
        : logic_(logic), changed_(std::move(changed)) {
        auto* native = view ? static_cast<WebKitWebView*>(view->GetNativeBackend()) : nullptr;
        controller_ = native ? webkit_web_view_get_find_controller(native) : nullptr;
        if (!controller_) return;
        g_object_ref(controller_);  // the view may go first
        // The view is held as well, because LocateSelected runs its script on it.
        view_ = WEBKIT_WEB_VIEW(g_object_ref(native));
        cancellable_ = g_cancellable_new();
        g_signal_connect(controller_, "found-text", G_CALLBACK(OnFound), this);
        g_signal_connect(controller_, "failed-to-find-text", G_CALLBACK(OnFailed), this);
        g_signal_connect(controller_, "counted-matches", G_CALLBACK(OnCounted), this);
    }
    ~WebKitFinder() override {
        // A null controller means the constructor stopped early, so nothing was connected or
        // referenced.
        if (!controller_) return;
        // The view may keep the controller alive after this object, so the handlers, which carry a
        // bare pointer to it, have to go first.
        g_signal_handlers_disconnect_by_data(controller_, this);
        g_object_unref(controller_);
        // A locating script still under way reports to nobody.
        g_cancellable_cancel(cancellable_);
        // The running operation holds its own reference, so letting go of ours here does not take
        // the cancellable from under it.
        g_object_unref(cancellable_);
        g_object_unref(view_);
    }
    WebKitFinder(const WebKitFinder&) = delete;
    WebKitFinder& operator=(const WebKitFinder&) = delete;

    // Returns at once; the outcome arrives through OnFound or OnFailed.
    void Search(const std::string& text, bool caseSensitive) override {
        if (!controller_) return;
        webkit_find_controller_search(controller_, text.c_str(), Options(caseSensitive),
                                      kMaxCountedMatches);
    }
    void SearchNext() override {
        if (controller_) webkit_find_controller_search_next(controller_);
    }
    void SearchPrevious() override {
        if (controller_) webkit_find_controller_search_previous(controller_);
    }
    void CountMatches(const std::string& text, bool caseSensitive, unsigned maxMatches) override {
        if (controller_)
            webkit_find_controller_count_matches(controller_, text.c_str(), Options(caseSensitive),
                                                 maxMatches);
    }
    // Asks the page how many matches precede the selected one; OnLocated gets the reply. With
    // three matches in the first frame and one before the selection in the second, the script
    // gives 3 + 1 = 4, so the selected match is the fifth.
    void LocateSelected(const std::string& text, bool caseSensitive) override {
        if (!controller_) return;
        std::string script = kLocateScript;
        // The script so far is a function expression in parentheses; this adds its call. The text
        // must go in as a quoted literal, or a quote or backslash in it would break the script.
        script += "(" + JsStringLiteral(text) + ", " + (caseSensitive ? "true" : "false") + ")";
        webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr,
                                            cancellable_, OnLocated, this);
    }
    void Finish() override {
        if (controller_) webkit_find_controller_search_finish(controller_);
    }

  private:
    static guint32 Options(bool caseSensitive) {
        // Stepping past the last match goes on at the first. WebKit's flag is for ignoring case,
        // hence the inverted choice.
        return WEBKIT_FIND_OPTIONS_WRAP_AROUND |
               (caseSensitive ? 0 : WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE);
    }
    // The match count passed with this signal is ignored; the count reaches the logic through
    // OnCounted.
    static void OnFound(WebKitFindController*, guint, gpointer self) {
        auto* me = static_cast<WebKitFinder*>(self);
        if (me->logic_) me->logic_->Found();
        me->changed_();
    }
    static void OnFailed(WebKitFindController*, gpointer self) {
        auto* me = static_cast<WebKitFinder*>(self);
        if (me->logic_) me->logic_->NotFound();
        me->changed_();
    }
    static void OnCounted(WebKitFindController*, guint matches, gpointer self) {
        auto* me = static_cast<WebKitFinder*>(self);
        if (me->logic_) me->logic_->Counted(matches);
        me->changed_();
    }

    // Ends the script begun by LocateSelected. It is also called when the operation was cancelled,
    // so self may not be touched before that case is ruled out.
    static void OnLocated(GObject* view, GAsyncResult* result, gpointer self) {
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
        if (!value) {
            // Other errors, such as a script that threw, go on below and report an empty position,
            // as the script's -1 does.
            const bool gone = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_error_free(error);
            if (gone) return;  // the finder went: self is no more
        }
        std::optional<unsigned> before;
        if (value && jsc_value_is_number(value)) {
            // The range is tested before the cast, because converting a double that does not fit
            // an unsigned is undefined. A NaN fails the first comparison, and -1 leaves the
            // position empty.
            const double n = jsc_value_to_double(value);
            if (n >= 0 && n < 4294967295.0) before = static_cast<unsigned>(n);
        }
        if (value) g_object_unref(value);
        auto* me = static_cast<WebKitFinder*>(self);
        if (me->logic_) me->logic_->Located(before);
        me->changed_();
    }

    WebKitFindController* controller_ = nullptr;
    WebKitWebView* view_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    // A reference to the bar's pointer, not a copy: the pointer is set after this object is built
    // and cleared when the bar goes, and the callbacks must see both changes.
    FindInPage*& logic_;
    std::function<void()> changed_;
};

wxString Text(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

// The label names the control for a screen reader, and its mnemonic moves there.
void LabelFor(wxStaticText* label, wxWindow* control) {
    GtkWidget* l = static_cast<GtkWidget*>(label->GetHandle());
    GtkWidget* c = static_cast<GtkWidget*>(control->GetHandle());
    // The link also lets GTK move the focus to the control when the label's access key is pressed.
    if (l && c && GTK_IS_LABEL(l)) gtk_label_set_mnemonic_widget(GTK_LABEL(l), c);
    // GetLabelText drops the access key's mark, so "Such&en:" is given as "Suchen:".
    NameForScreenReaders(control, label->GetLabelText());
}

}  // namespace

FindBarView::FindBarView(wxWindow* parent, wxWebView* view)
    : wxPanel(parent, wxID_ANY), view_(view) {
    SetName(Text("Suchleiste"));
    // The order matters: the logic needs a finder to refer to, so the finder comes first with a
    // pointer that is still null, and the last of these steps fills it in.
    finder_ = std::make_unique<WebKitFinder>(view, logicForFinder_, [this] { ShowStatus(); });
    logic_ = std::make_unique<FindInPage>(*finder_);
    logicForFinder_ = logic_.get();

    // Access keys the menu bar's titles do not use.
    auto* label = new wxStaticText(this, wxID_ANY, Text("Such&en:"));
    field_ = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(FromDIP(240), -1),
                            wxTE_PROCESS_ENTER);
    field_->SetName(Text("Suchen:"));
    LabelFor(label, field_);
    auto* next = new wxButton(this, wxID_ANY, Text("&Weiter"));
    auto* previous = new wxButton(this, wxID_ANY, Text("&Zur\u00fcck"));
    matchCase_ = new wxCheckBox(this, wxID_ANY, Text("Gro\u00df-/&Kleinschreibung"));
    status_ = new wxStaticText(this, wxID_ANY, wxString());
    status_->SetName(Text("Treffer"));
    auto* close = new wxButton(this, wxID_CLOSE, Text("Schlie\u00dfen"), wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    const int gap = FromDIP(6);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, gap);
    row->Add(field_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(next, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(previous, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(matchCase_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    // The status takes all the spare width, which keeps the close button at the right edge
    // whatever the length of the text.
    row->Add(status_, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    row->Add(close, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(row, 0, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(3));
    SetSizer(outer);

    // Each change of the text goes to the logic at once. The status is refreshed here as well,
    // since the results come later and refresh it again.
    field_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        logic_->SetText(field_->GetValue().utf8_string());
        ShowStatus();
    });
    matchCase_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        logic_->SetCaseSensitive(matchCase_->GetValue());
        ShowStatus();
    });
    next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Step(true); });
    previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Step(false); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    // This event comes before the focused control handles the key and travels up from it, so the
    // bar sees keys pressed in any of its controls.
    Bind(wxEVT_CHAR_HOOK, &FindBarView::OnKey, this);
    Hide();
}

FindBarView::~FindBarView() {
    // From here on a late result finds no logic to report to.
    logicForFinder_ = nullptr;
    // Gives up the bar's own reference to the sheet, which exists once the bar has been opened on
    // a view.
    if (matchStyle_) webkit_user_style_sheet_unref(static_cast<WebKitUserStyleSheet*>(matchStyle_));
}

// The current match is the selection, which the page draws pale while the
// keyboard is in the bar; while the bar is open it is drawn as browsers draw
// the current match: orange, above the yellow of the others, in light and dark
// pages alike.
void FindBarView::ShowCurrentMatch(bool show) {
    auto* native = view_ ? static_cast<WebKitWebView*>(view_->GetNativeBackend()) : nullptr;
    if (!native) return;
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(native);
    // Made once and kept, because removing it takes the same sheet that was added. At user level,
    // !important wins over the page's own rules, and all frames are covered because matches can
    // lie in any of them.
    if (!matchStyle_)
        matchStyle_ = webkit_user_style_sheet_new(
            "::selection { background-color: #ff9632 !important; color: #000 !important; }",
            WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr, nullptr);
    auto* sheet = static_cast<WebKitUserStyleSheet*>(matchStyle_);
    if (show)
        webkit_user_content_manager_add_style_sheet(content, sheet);
    else
        webkit_user_content_manager_remove_style_sheet(content, sheet);
}

void FindBarView::OnKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Shift counts as a modifier here, so Shift+Escape is passed on.
    if (key == WXK_ESCAPE && !event.HasAnyModifiers()) {
        Close();
        return;
    }
    // Enter steps only from the text field; on a button or the check box it keeps its usual
    // effect. Shift+Enter steps backwards.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && wxWindow::FindFocus() == field_) {
        Step(!event.ShiftDown());
        return;
    }
    // Without this the key would end here, and typing would not reach the field.
    event.Skip();
}

// On a bar already shown this just returns the focus to the field with its text selected, ready to
// be typed over. The style sheet is added only on the change from hidden to shown, which pairs it
// with the removal in Close.
void FindBarView::Open() {
    if (!IsShown()) {
        Show();
        // The parent must lay out again to make room for the bar, and again in Close to give the
        // room back.
        GetParent()->Layout();
        ShowCurrentMatch(true);
        // A search left open when the bar closed is shown again.
        if (!logic_->Text().empty()) logic_->SetText(logic_->Text());
    }
    field_->SetFocus();
    field_->SelectAll();
    ShowStatus();
}

void FindBarView::Step(bool forward) {
    // With the bar hidden, a step opens it and does not move on: the search for the earlier text,
    // if there is one, starts afresh in Open.
    if (!IsShown()) {
        Open();
        return;
    }
    logic_->Step(forward);
    ShowStatus();
}

void FindBarView::Close() {
    // A second call would otherwise remove the style sheet again and pull the focus to the page.
    if (!IsShown()) return;
    logic_->Close();
    ShowStatus();
    ShowCurrentMatch(false);
    Hide();
    GetParent()->Layout();
    // Comes last, since the focus may have been in a control of the bar that is now hidden.
    FocusWebPage(view_);
}

void FindBarView::PageChanged() {
    // The matches belonged to the former page, so the same text is set again to search the new
    // one. A hidden bar does nothing here; Open starts that search when it is next shown.
    if (IsShown() && !logic_->Text().empty()) {
        logic_->SetText(logic_->Text());
        ShowStatus();
    }
}

bool FindBarView::HasFocusInside() const {
    // The focus sits in a child control, so the walk goes up through the parents; with no focus in
    // the program the loop does not run.
    for (wxWindow* w = wxWindow::FindFocus(); w; w = w->GetParent())
        if (w == this) return true;
    return false;
}

wxString FindBarView::Status() const {
    return status_->GetLabel();
}

void FindBarView::ShowStatus() {
    const wxString text = wxString::FromUTF8(logic_->StatusText());
    // Called after each input and each result, often with the same text; comparing first spares
    // the label and the layout needless work. A new text can need another width, hence the Layout.
    if (status_->GetLabel() != text) {
        status_->SetLabel(text);
        Layout();
    }
}

}  // namespace tarvik
