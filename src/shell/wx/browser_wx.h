// The Browser port on wxWebView (WebKitGTK), with the page bridge and the
// native settings the pages need. Browser events are translated and handed
// to NavigationEvents; nothing is decided here. Its parts are in files of
// their own: browser_navigation, browser_frames, browser_forms,
// browser_bridge, browser_context_menu, browser_input, browser_print.
#pragma once

#include <wx/webview.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "ports/browser.h"
#include "resources/frame_resources.h"
#include "shell/navigation_events.h"
#include "shell/page_bridge.h"
#include "shell/page_context_menu.h"
#include "shell/reader_keys.h"
#include "shell/script_queue.h"

namespace tarvik {

// Opens a file (UTF-8 path) with the desktop's application for its type;
// false when the desktop knows none.
bool OpenWithDesktopViewer(const std::string& path);

// Sets the toolkit's and WebKit's drawing path from the machine's graphics
// devices. Takes full effect before the display is opened (GDK probes for GL
// as it opens one) and before the first web view.
void ChooseDrawingPath();

class WxBrowser;
class ChapterPrint;

// A print operation (WebKitPrintOperation*) prints into that PDF file, without a dialog.
void PrintIntoFile(void* operation, const std::string& path);
// The work's scheme on a web context (WebKitWebContext*), once.
void RegisterWorkScheme(void* webContext);
// The browser's view no longer shows the work (it is going).
void StopServingWorkOrigin(WxBrowser* browser);

class WxBrowser : public Browser {
  public:
    // Creates the web view as a child of parent; Ready() tells whether that worked.
    // baseFolder resolves relative locations (the working directory of the program).
    // Its scripts run within the program's script queue. The files under
    // workRoot (read when asked) are shown under the work's own origin.
    WxBrowser(wxWindow* parent, NavigationEvents& events, ScriptQueue& scripts,
              std::string baseFolder, const std::string& workRoot,
              const wxString& backend = wxASCII_STR(wxWebViewBackendDefault));
    ~WxBrowser() override;
    WxBrowser(const WxBrowser&) = delete;
    WxBrowser& operator=(const WxBrowser&) = delete;

    bool Ready() const { return view_ != nullptr; }
    // A report of the page bridge (JSON, UTF-8), handled soon after.
    void QueueBridgeMessage(std::string message, BridgeChannel channel);
    wxWebView* View() const { return view_; }
    PageBridge& Bridge() { return bridge_; }
    ScriptQueue& Scripts() { return scripts_; }

    // From WebKit's signals: a load that failed; a context menu about to be
    // shown (WebKitContextMenu*, WebKitHitTestResult*); its new-window item chosen.
    void LoadFailed(const std::string& uri, bool notFound);
    void FilterContextMenu(void* menu, void* hitTest);
    void RequestNewWindowByPerson(const std::string& uri);

    bool Navigate(const std::string& url, const std::string& targetFrame) override;
    std::optional<std::string> RunScript(const std::string& frameName,
                                         const std::string& code) override;
    bool RunScriptAsPage(const std::string& frameName, const std::string& code) override;
    std::optional<std::string> RunScriptAt(const std::vector<int>& framePath,
                                           const std::string& code) override;
    bool ReplaceDocumentAt(const std::vector<int>& framePath, const std::string& url) override;
    bool GoBack() override;
    bool CanGoBack() const override;
    bool GoForward() override;
    void SetTextSize(TextSize size) override;
    void SetZoomPercent(int percent) override;
    void Print(bool withBackgrounds) override;
    void Copy() override;
    void Paste() override;
    void Cut() override;
    void PrintDocument(DocumentRef document, bool withBackgrounds) override;
    void PrintPreview(DocumentRef document, bool withBackgrounds) override;
    void SaveAsPdf(DocumentRef document, const std::string& path) override;
    void SaveChapterAsPdf(const std::vector<std::string>& pages, const std::string& path) override;
    void PageSetup() override;
    std::string TopDocumentTitle() override;
    bool HasDocument(DocumentRef document) override;
    std::optional<std::vector<FormElement>> FormElements(DocumentRef document,
                                                         const std::string& formName,
                                                         size_t maxElements) override;
    bool SetHiddenValue(DocumentRef document, const std::string& formName, size_t index,
                        const std::string& value) override;

    // Keys pressed while the page has the focus reach the handler before the
    // page; true keeps a key from the page.
    void SetKeyHandler(std::function<bool(const KeyChord&)> handler) {
        keyHandler_ = std::move(handler);
    }
    bool OnKeyPressed(const KeyChord& chord) { return keyHandler_ && keyHandler_(chord); }
    // The mouse's side buttons and Ctrl+wheel over the page; true keeps them from it.
    void SetPointerHandler(std::function<bool(PointerGesture)> handler) {
        pointerHandler_ = std::move(handler);
    }
    bool OnPointer(PointerGesture gesture) { return pointerHandler_ && pointerHandler_(gesture); }
    // What the reader's own items of the page's context menu run, once the menu is gone.
    void SetContextActionHandler(std::function<void(ContextAction)> handler) {
        contextActionHandler_ = std::move(handler);
    }
    void RunContextAction(ContextAction action);
    // The text selected in the view's documents (the first frame that has one), Windows-1252.
    std::string SelectedText();
    // Prints and previews go into this PDF file, without a dialog (tests);
    // empty: the print dialog, and a preview opened with the desktop's viewer.
    void SetPrintOutputFile(std::string path) { printOutputFile_ = std::move(path); }
    // The program's dark style sheet for the pages without dark styles of their own.
    void ShowDarkPages(bool dark);
    // Counts the prints and the chapters saved (or stopped) that ended.
    int PrintsFinished() const { return printsFinished_; }
    // A chapter being saved as PDF has ended.
    void OnChapterPrintEnded(ChapterPrint* job);
    // Shows a finished preview (its PDF's path); unset: the desktop's viewer
    // by xdg-open. The preview files go when this browser goes.
    void SetPreviewHandler(std::function<void(const std::string& path)> handler) {
        previewHandler_ = std::move(handler);
    }
    // The print dialog or the page setup runs, in a loop of the toolkit's own
    // that runs none of the program's posted steps: a close waits for it.
    bool InToolkitDialog() const { return toolkitDialogs_ > 0; }
    // Told when such a dialog has ended.
    void SetToolkitDialogEnded(std::function<void()> ended) { dialogEnded_ = std::move(ended); }
    // The browser asks to print a document (ours or the page's own print()).
    bool OnPrintRequested(void* operation);
    // Prints the loaded copy (WebKitWebView*) in its offscreen window, which
    // goes once the print is done.
    void PrintCopy(void* webView, void* window);
    // Another view of this one's (WebKitWebView*, the copy printed) reads
    // the work's files under its origin too, until it is destroyed.
    void ServeWorkOriginTo(void* otherView);
    // A view (WebKitWebView*) that prints what it loads laid out for the
    // paper, in a window (GtkWidget*) off the screen that the caller destroys.
    void* NewPrintView(bool withBackgrounds, void** window);
    void OnPrintFinished(const std::string& previewFile);

  private:
    // Each part connects its WebKit signals (WebKitWebView*) and wx events.
    void ConnectNavigation(void* webView);
    void ConnectContextMenu(void* webView);
    void ConnectInput(void* webView);
    void ConnectPrinting(void* webView);
    void ConnectBridge(void* webView);
    // The work's origin on the view's web context.
    void ServeWorkOrigin(void* webView);

    enum class PrintMode { Dialog, Preview };
    void StartPrint(DocumentRef document, bool withBackgrounds, PrintMode mode);
    // Prints a copy of the document laid out for the paper; false when no
    // copy could be taken (the document itself prints then).
    bool PrintAsCopy(DocumentRef document, bool withBackgrounds, PrintMode mode);
    // The dialog or the file print of an operation; false when nothing prints.
    bool RunPrintOperation(void* operation, void* printWindow);
    // The print dialog's file: the documents folder and the page's title.
    void ProposePrintFile(void* operation);
    void* TopLevelWindow() const;
    // The chapter being saved goes on without this browser, its files removed.
    void AbandonChapterPrint();

    // Runs a script (UTF-8) in the top document that evaluates to a value;
    // gives the value's JSON text (UTF-8), or nothing on failure.
    std::optional<std::string> Evaluate(const std::string& expression);
    void OnNavigating(wxWebViewEvent& event);
    void OnNewWindow(wxWebViewEvent& event);
    void DrainMessages();
    void NoteDroppedMessage();

    wxWebView* view_ = nullptr;
    void* contentManager_ = nullptr;  // WebKitUserContentManager of the view
    unsigned long watchHandler_ = 0;
    NavigationEvents& events_;
    ScriptQueue& scripts_;
    PageBridge bridge_;
    std::string baseFolder_;
    const std::string& workRoot_;
    bool drainPosted_ = false;
    size_t messagesDropped_ = 0;
    std::optional<std::chrono::steady_clock::time_point> dropReported_;
    unsigned long contextMenuHandler_ = 0;
    void* newWindowAction_ = nullptr;  // GSimpleAction of the context menu's new-window items
    std::string contextFrameUrl_;      // Windows-1252
    std::deque<std::pair<BridgeChannel, std::string>> messages_;
    std::function<bool(const KeyChord&)> keyHandler_;
    std::function<bool(PointerGesture)> pointerHandler_;
    std::function<void(ContextAction)> contextActionHandler_;
    void* commandAction_ = nullptr;  // GSimpleAction of the context menu's own items
    std::optional<PrintMode> pendingPrint_;
    std::string printOutputFile_;
    std::string printTitle_;                // UTF-8, of the document the dialog prints
    std::string pdfTarget_;                 // the file of the next print, once
    ChapterPrint* chapterPrint_ = nullptr;  // the chapter being saved, which owns itself
    int printsFinished_ = 0;
    std::function<void(const std::string& path)> previewHandler_;
    std::vector<std::string> previewFiles_;
    void* pageSetup_ = nullptr;   // GtkPageSetup of the last page setup dialog
    void* darkSheet_ = nullptr;   // WebKitUserStyleSheet while pages are dark
    void* darkScript_ = nullptr;  // WebKitUserScript that marks the pages it is for
    int toolkitDialogs_ = 0;
    std::function<void()> dialogEnded_;
    // Runs one of the toolkit's dialogs, counted.
    template <typename Run>
    void RunToolkitDialog(Run run) {
        ++toolkitDialogs_;
        run();
        --toolkitDialogs_;
        if (toolkitDialogs_ == 0 && dialogEnded_) dialogEnded_();
    }
    // Expires with this object, so a drain posted earlier does nothing after it.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

// Gives the keyboard to the page itself, not to the scroll pane around it,
// where the keys would reach neither the page nor the program.
void FocusWebPage(wxWebView* view);

}  // namespace tarvik
