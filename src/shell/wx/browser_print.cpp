// Printing: the print dialog, previews and prints into a file, page setup.
#include <stdlib.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include "platform/diagnostics.h"
#include "platform/process.h"
#include "shell/json.h"
#include "shell/print_file.h"
#include "shell/wx/browser_wx.h"

namespace tarvik {
namespace {

// The emission's return value comes straight from OnPrintRequested; TRUE tells WebKit that the
// print is dealt with, so it opens no dialog of its own.
gboolean PrintRequested(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
    return static_cast<WxBrowser*>(self)->OnPrintRequested(operation) ? TRUE : FALSE;
}

// What a print running without a dialog reports when it ends.
struct PrintJob {
    // Lets a print outlive the browser: the raw pointer below may be followed only while this has
    // not expired.
    std::weak_ptr<char> alive;
    WxBrowser* browser;
    std::string previewFile;  // shown when done
    GtkWidget* printWindow;   // the window of the copy printed, gone when done; or null
};

// Runs once per job and frees everything it holds. The handlers go before the delete because they
// carry the job as their data. The window is destroyed even when the browser is already gone, and
// the last unref gives back the reference RunPrintOperation took for the job.
void PrintJobEnded(WebKitPrintOperation* operation, gpointer data) {
    auto* job = static_cast<PrintJob*>(data);
    if (!job->alive.expired()) job->browser->OnPrintFinished(job->previewFile);
    g_signal_handlers_disconnect_by_data(operation, data);
    if (job->printWindow) gtk_widget_destroy(job->printWindow);
    delete job;
    g_object_unref(operation);
}

// The document to print as it stands (its form inputs included) for a copy of
// its own: a frame is laid out at its width on the screen and keeps that width
// when it prints, so that the lines of a wide window run off the paper; the
// copy, alone in a view of its own, is laid out for the paper. A frameset
// gives the page of its first frame. {url, html} or null.
constexpr const char* kSnapshotScript = R"JS(
(function (w) {
  var d = w.document;
  while (d.body && d.body.tagName === 'FRAMESET' && w.frames.length) { w = w.frames[0]; d = w.document; }
  var copy = d.documentElement.cloneNode(true);
  var from = d.querySelectorAll('input, textarea, select'), to = copy.querySelectorAll('input, textarea, select');
  for (var i = 0; i < from.length && i < to.length; i++) {
    var a = from[i], b = to[i];
    if (a.tagName === 'TEXTAREA') { b.textContent = a.value; continue; }
    if (a.tagName === 'SELECT') {
      for (var k = 0; k < a.options.length && k < b.options.length; k++)
        if (a.options[k].selected) b.options[k].setAttribute('selected', ''); else b.options[k].removeAttribute('selected');
      continue;
    }
    var type = (a.getAttribute('type') || '').toLowerCase();
    if (type === 'checkbox' || type === 'radio') {
      if (a.checked) b.setAttribute('checked', ''); else b.removeAttribute('checked');
    } else if (type !== 'file' && type !== 'password') {
      b.setAttribute('value', a.value);
    }
  }
  var doctype = d.doctype ? new XMLSerializer().serializeToString(d.doctype) : '';
  return {url: String(d.URL), html: doctype + copy.outerHTML};
})
)JS";

// Carried from PrintAsCopy to the end of the copy's load. The window belongs to it until PrintCopy
// takes it over.
struct CopyLoad {
    std::weak_ptr<char> alive;
    WxBrowser* browser;
    GtkWidget* window;
};

// The signal also comes for the earlier stages of a load, which are passed over. Disconnecting
// before the work starts keeps a second finish from reaching a deleted record.
void CopyLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    auto* load = static_cast<CopyLoad*>(data);
    g_signal_handlers_disconnect_by_data(view, data);
    // With the browser gone nobody is left to print for, but the offscreen window still has to be
    // destroyed, and the copy with it.
    if (load->alive.expired()) {
        gtk_widget_destroy(load->window);
    } else {
        load->browser->PrintCopy(view, load->window);
    }
    delete load;
}

// Reports and frees nothing: WebKit emits "finished" after "failed", so PrintJobEnded still comes
// and does the cleaning up. Freeing the job here would free it twice.
void PrintJobFailed(WebKitPrintOperation*, GError* error, gpointer) {
    if (error) ReportDiagnosticUtf8(std::string("Drucken fehlgeschlagen: ") + error->message);
}

}  // namespace

// Sends the operation to a PDF at the given path without asking. The path must be absolute, since
// g_filename_to_uri gives null for a relative one and the output URI then stays unset.
void PrintIntoFile(void* operation, const std::string& path) {
    GtkPrintSettings* settings = gtk_print_settings_new();
    // The toolkit's own file printer, by its (translated) name.
    gtk_print_settings_set_printer(settings, g_dgettext("gtk30", "Print to File"));
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    webkit_print_operation_set_print_settings(static_cast<WebKitPrintOperation*>(operation),
                                              settings);
    g_object_unref(settings);
}

// "In Datei drucken" offers the reader's documents folder and the page's
// title, not the working folder (the work's program folder) and "Ausgabe".
void WxBrowser::ProposePrintFile(void* operation) {
    auto* op = static_cast<WebKitPrintOperation*>(operation);
    const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    // The documents folder may be unset, or configured but not there; the home folder stands in
    // for both cases.
    if (!folder || !g_file_test(folder, G_FILE_TEST_IS_DIR)) folder = g_get_home_dir();
    std::string name = PrintFileName(printTitle_);
    // A title serves one print; left standing, it would name the next document's file too.
    printTitle_.clear();
    GtkPrintSettings* settings = webkit_print_operation_get_print_settings(op);
    // A copy, so that settings the operation already has are not changed in place. Both branches
    // give a reference of our own, which the single unref below releases.
    settings = settings ? gtk_print_settings_copy(settings) : gtk_print_settings_new();
    // Built before the suffix is cut off the name: with "Kapitel.pdf" the URI ends in
    // "Kapitel.pdf" while the basename becomes "Kapitel". The cut relies on PrintFileName ending
    // its result in a suffix of four characters.
    gchar* path = g_build_filename(folder, name.c_str(), nullptr);
    gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
    gchar* folderUri = g_filename_to_uri(folder, nullptr, nullptr);
    name.resize(name.size() - 4);  // without ".pdf"
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    if (folderUri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_DIR, folderUri);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_BASENAME, name.c_str());
    if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    webkit_print_operation_set_print_settings(op, settings);
    g_object_unref(settings);
    g_free(folderUri);
    g_free(uri);
    g_free(path);
}

// The browser is passed as the handler's data, by which the destructor finds and disconnects it.
void WxBrowser::ConnectPrinting(void* webView) {
    g_signal_connect(static_cast<WebKitWebView*>(webView), "print", G_CALLBACK(PrintRequested),
                     this);
}

void WxBrowser::Print(bool withBackgrounds) {
    if (!view_) return;
    if (auto* native = static_cast<WebKitWebView*>(view_->GetNativeBackend()))
        webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(native),
                                              withBackgrounds ? TRUE : FALSE);
    view_->Print();
}

void WxBrowser::PrintDocument(DocumentRef document, bool withBackgrounds) {
    StartPrint(document, withBackgrounds, PrintMode::Dialog);
}

void WxBrowser::PrintPreview(DocumentRef document, bool withBackgrounds) {
    StartPrint(document, withBackgrounds, PrintMode::Preview);
}

// The mode is Dialog, yet no dialog opens: RunPrintOperation looks at pdfTarget_ first. As this is
// no preview, nothing is opened when the file is done either.
void WxBrowser::SaveAsPdf(DocumentRef document, const std::string& path) {
    pdfTarget_ = path;
    StartPrint(document, true, PrintMode::Dialog);
}

// Prepares a print that happens later: mode, title and target wait in members until
// RunPrintOperation picks them up, from the finished load of a copy or from the page's own
// print().
void WxBrowser::StartPrint(DocumentRef document, bool withBackgrounds, PrintMode mode) {
    auto* native = view_ ? static_cast<WebKitWebView*>(view_->GetNativeBackend()) : nullptr;
    if (!native) return;
    // This serves the fallback through print(); a copy has settings of its own and gets the same
    // choice in NewPrintView.
    webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(native),
                                          withBackgrounds ? TRUE : FALSE);
    // The document's own print() hands the browser's print operation for
    // exactly that document (a frame's, too) to OnPrintRequested.
    pendingPrint_ = mode;
    printTitle_.clear();
    // The title only proposes a file name in the dialog, so the page is not asked for it when a
    // target is already set or a preview is wanted.
    if (mode == PrintMode::Dialog && printOutputFile_.empty() && pdfTarget_.empty()) {
        const auto title = Evaluate(
            document == DocumentRef::Top ? "document.title" : "window.frames[0].document.title");
        const auto parsed = title ? ParseJson(*title) : std::nullopt;
        if (const std::string* text = parsed ? JsonText(*parsed) : nullptr) printTitle_ = *text;
    }
    // The copy comes first because it is laid out for the paper. If no snapshot can be had, the
    // document prints itself from where it stands.
    if (PrintAsCopy(document, withBackgrounds, mode)) return;
    const char* script =
        document == DocumentRef::Top ? "window.print()" : "window.frames[0].print()";
    webkit_web_view_evaluate_javascript(native, script, -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

// False means that nothing was started and no window was made, so the caller may still print
// another way. True means only that the copy is loading; the print begins in CopyLoadChanged.
bool WxBrowser::PrintAsCopy(DocumentRef document, bool withBackgrounds, PrintMode mode) {
    const auto snapshot =
        Evaluate(std::string(kSnapshotScript) +
                 (document == DocumentRef::Top ? "(window)" : "(window.frames[0])"));
    const auto parsed = snapshot ? ParseJson(*snapshot) : std::nullopt;
    if (!parsed || !parsed->is_object() || !parsed->contains("html") || !parsed->contains("url"))
        return false;
    const std::string* html = JsonText((*parsed)["html"]);
    const std::string* url = JsonText((*parsed)["url"]);
    if (!html || !url) return false;
    void* windowHandle = nullptr;
    auto* copy = static_cast<WebKitWebView*>(NewPrintView(withBackgrounds, &windowHandle));
    auto* window = static_cast<GtkWidget*>(windowHandle);
    pendingPrint_ = mode;
    auto* load = new CopyLoad{alive_, this, window};
    // Connected before the load starts, so that its end cannot be missed.
    g_signal_connect(copy, "load-changed", G_CALLBACK(CopyLoadChanged), load);
    // The document's own URL is the base, so that relative pictures and style sheets of the copy
    // resolve as in the original.
    webkit_web_view_load_html(copy, html->c_str(), url->c_str());
    return true;
}

// Needs an existing view_. The new view shares its web context, where the work's scheme is
// registered. The offscreen window owns the copy: destroying the window destroys the view, which
// also takes it out of the served works.
void* WxBrowser::NewPrintView(bool withBackgrounds, void** window) {
    auto* native = static_cast<WebKitWebView*>(view_->GetNativeBackend());
    // The copy needs no script of its own: it is the page as it stands.
    WebKitWebView* copy =
        WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(webkit_web_view_get_context(native)));
    ServeWorkOriginTo(copy);
    WebKitSettings* settings = webkit_web_view_get_settings(copy);
    webkit_settings_set_enable_javascript(settings, FALSE);
    webkit_settings_set_allow_file_access_from_file_urls(settings, TRUE);
    webkit_settings_set_print_backgrounds(settings, withBackgrounds ? TRUE : FALSE);
    // Off the screen: nothing flickers.
    GtkWidget* offscreen = gtk_offscreen_window_new();
    // Alone in its window the copy has no surroundings to give it a size, so it asks for one.
    gtk_widget_set_size_request(GTK_WIDGET(copy), 800, 600);
    gtk_container_add(GTK_CONTAINER(offscreen), GTK_WIDGET(copy));
    gtk_widget_show_all(offscreen);
    *window = offscreen;
    return copy;
}

// On success the window passes to the print job, which destroys it at the end; on failure no job
// holds it and it goes here. The unref drops only the creating reference, as a running job has its
// own.
void WxBrowser::PrintCopy(void* webView, void* window) {
    WebKitPrintOperation* op = webkit_print_operation_new(static_cast<WebKitWebView*>(webView));
    if (!RunPrintOperation(op, window)) gtk_widget_destroy(static_cast<GtkWidget*>(window));
    g_object_unref(op);
}

// Also true after a cancelled dialog: the request was answered, and WebKit must not follow with
// its own. No window is passed, since the view printed is the one on the screen.
bool WxBrowser::OnPrintRequested(void* operation) {
    RunPrintOperation(operation, nullptr);
    return true;
}

// Picks the target in this order: pdfTarget_, printOutputFile_, a temporary file for a preview,
// and last the dialog. False means that no job is left, so printWindow stays with the caller.
bool WxBrowser::RunPrintOperation(void* operation, void* printWindow) {
    auto* op = static_cast<WebKitPrintOperation*>(operation);
    // A page that calls print() by itself comes here with nothing pending and gets the dialog. The
    // mode is cleared at once, so that it counts for one print.
    const PrintMode mode = pendingPrint_.value_or(PrintMode::Dialog);
    pendingPrint_.reset();
    if (pageSetup_)
        webkit_print_operation_set_page_setup(op, static_cast<GtkPageSetup*>(pageSetup_));
    // With pdfTarget_ "a.pdf" and printOutputFile_ "b.pdf" this print goes to "a.pdf"; pdfTarget_
    // is then emptied and the next one goes to "b.pdf".
    std::string target = pdfTarget_.empty() ? printOutputFile_ : pdfTarget_;
    pdfTarget_.clear();
    std::string preview;
    if (target.empty() && mode == PrintMode::Preview) {
        std::string pattern = std::string(g_get_tmp_dir()) + "/tarvik-vorschau-XXXXXX.pdf";
        // The 4 is the length of ".pdf", which mkstemps leaves alone while it replaces the six X
        // before it. It creates the file, so the name is taken; the descriptor is not needed, as
        // the print goes by path.
        int fd = mkstemps(pattern.data(), 4);
        if (fd < 0) return false;
        close(fd);
        target = preview = pattern;
        // The destructor removes the files listed here, so a preview lasts as long as the browser.
        previewFiles_.push_back(preview);
    }
    if (target.empty()) {
        ProposePrintFile(op);
        auto* job = new PrintJob{alive_, this, "", static_cast<GtkWidget*>(printWindow)};
        // The job's own reference: printing goes on after this method returns and the caller has
        // dropped its reference. PrintJobEnded releases it, or the cancel branch below.
        g_object_ref(op);
        g_signal_connect(op, "finished", G_CALLBACK(PrintJobEnded), job);
        g_signal_connect(op, "failed", G_CALLBACK(PrintJobFailed), job);
        WebKitPrintOperationResponse response = WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL;
        RunToolkitDialog([&] {
            response =
                webkit_print_operation_run_dialog(op, static_cast<GtkWindow*>(TopLevelWindow()));
        });
        if (response == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) {
            // Nothing prints, nothing finishes.
            g_signal_handlers_disconnect_by_data(op, job);
            delete job;
            g_object_unref(op);
            return false;
        }
        return true;
    }
    PrintIntoFile(op, target);
    // The preview name is empty when the target was given, so OnPrintFinished then counts the
    // print and opens nothing.
    auto* job = new PrintJob{alive_, this, preview, static_cast<GtkWidget*>(printWindow)};
    g_object_ref(op);
    g_signal_connect(op, "finished", G_CALLBACK(PrintJobEnded), job);
    g_signal_connect(op, "failed", G_CALLBACK(PrintJobFailed), job);
    webkit_print_operation_print(op);
    return true;
}

// The count goes up for each finished job, preview or not. A handler, if set, replaces the
// desktop's viewer.
void WxBrowser::OnPrintFinished(const std::string& previewFile) {
    ++printsFinished_;
    if (previewFile.empty()) return;
    if (previewHandler_)
        previewHandler_(previewFile);
    else
        OpenWithDesktop(previewFile);
}

void WxBrowser::PageSetup() {
    GtkPageSetup* chosen = nullptr;
    RunToolkitDialog([&] {
        chosen = gtk_print_run_page_setup_dialog(static_cast<GtkWindow*>(TopLevelWindow()),
                                                 static_cast<GtkPageSetup*>(pageSetup_), nullptr);
    });
    // GTK returns a new object even when the dialog is cancelled, then with the old values. It is
    // ours, so the former one is released before it is replaced.
    if (!chosen) return;
    if (pageSetup_) g_object_unref(pageSetup_);
    pageSetup_ = chosen;
}

}  // namespace tarvik
