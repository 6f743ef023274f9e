// Printing: the print dialog, previews and prints into a file, page setup.
#include <stdlib.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include "platform/diagnostics.h"
#include "platform/process.h"
#include "shell/browser_wx.h"

namespace tarvik {
namespace {

// TRUE tells WebKit that the request has been dealt with and keeps its own print dialog from
// opening.
gboolean PrintRequested(WebKitWebView*, WebKitPrintOperation* operation, gpointer self) {
    return static_cast<WxBrowser*>(self)->OnPrintRequested(operation) ? TRUE : FALSE;
}

// What a print running without a dialog reports when it ends.
struct PrintJob {
    std::weak_ptr<char> alive;
    WxBrowser* browser;
    std::string previewFile;  // shown when done
};

// WebKit emits "finished" after "failed" as well, so this is the one place that frees the job and
// drops the reference taken before printing.
void PrintJobEnded(WebKitPrintOperation* operation, gpointer data) {
    auto* job = static_cast<PrintJob*>(data);
    if (!job->alive.expired()) job->browser->OnPrintFinished(job->previewFile);
    // Removes both handlers that carry the job, before the job is deleted.
    g_signal_handlers_disconnect_by_data(operation, data);
    delete job;
    g_object_unref(operation);
}

// Only reports; freeing the job here would leave PrintJobEnded with a dangling pointer.
void PrintJobFailed(WebKitPrintOperation*, GError* error, gpointer) {
    if (error) ReportDiagnosticUtf8(std::string("Drucken fehlgeschlagen: ") + error->message);
}

}  // namespace

void WxBrowser::ConnectPrinting(void* webView) {
    g_signal_connect(static_cast<WebKitWebView*>(webView), "print", G_CALLBACK(PrintRequested),
                     this);
}

void WxBrowser::Print(bool withBackgrounds) {
    if (!view_) return;
    // The background choice is a setting of the view, so it has to be in place before printing
    // starts.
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

// Only starts the print: the script runs asynchronously, and the mode waits in pendingPrint_ until
// OnPrintRequested picks it up.
void WxBrowser::StartPrint(DocumentRef document, bool withBackgrounds, PrintMode mode) {
    auto* native = view_ ? static_cast<WebKitWebView*>(view_->GetNativeBackend()) : nullptr;
    if (!native) return;
    webkit_settings_set_print_backgrounds(webkit_web_view_get_settings(native),
                                          withBackgrounds ? TRUE : FALSE);
    // The document's own print() hands the browser's print operation for
    // exactly that document (a frame's, too) to OnPrintRequested.
    pendingPrint_ = mode;
    const char* script =
        document == DocumentRef::Top ? "window.print()" : "window.frames[0].print()";
    webkit_web_view_evaluate_javascript(native, script, -1, nullptr, nullptr, nullptr, nullptr,
                                        nullptr);
}

// Chooses between three ways: a fixed output file wins over the mode, a preview goes to a
// temporary file, and anything else opens the dialog. It returns true on each path, even if
// nothing could be printed.
bool WxBrowser::OnPrintRequested(void* operation) {
    auto* op = static_cast<WebKitPrintOperation*>(operation);
    // Consumed once. A page that calls print() by itself finds no pending mode and gets the
    // dialog.
    const PrintMode mode = pendingPrint_.value_or(PrintMode::Dialog);
    pendingPrint_.reset();
    if (pageSetup_)
        webkit_print_operation_set_page_setup(op, static_cast<GtkPageSetup*>(pageSetup_));
    std::string target = printOutputFile_;
    std::string preview;
    if (target.empty() && mode == PrintMode::Preview) {
        std::string pattern = std::string(g_get_tmp_dir()) + "/tarvik-vorschau-XXXXXX.pdf";
        // The 4 is the length of ".pdf", which mkstemps must leave alone while it replaces the six
        // X before it. The file is created at once, so the name is taken.
        int fd = mkstemps(pattern.data(), 4);
        if (fd < 0) return true;
        close(fd);
        target = preview = pattern;
        // Remembered so that the destructor can delete the file.
        previewFiles_.push_back(preview);
    }
    if (target.empty()) {
        RunToolkitDialog([&] {
            webkit_print_operation_run_dialog(op, static_cast<GtkWindow*>(TopLevelWindow()));
        });
        return true;
    }
    GtkPrintSettings* settings = gtk_print_settings_new();
    // The toolkit's own file printer, by its (translated) name.
    gtk_print_settings_set_printer(settings, g_dgettext("gtk30", "Print to File"));
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    // The print settings expect a URI, not a path.
    gchar* uri = g_filename_to_uri(target.c_str(), nullptr, nullptr);
    if (uri) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    webkit_print_operation_set_print_settings(op, settings);
    g_object_unref(settings);
    // For a fixed output file preview is empty, so its end is counted but nothing is opened.
    auto* job = new PrintJob{alive_, this, preview};
    g_free(uri);
    // Printing goes on after this method returns; this reference keeps the operation alive until
    // PrintJobEnded.
    g_object_ref(op);
    g_signal_connect(op, "finished", G_CALLBACK(PrintJobEnded), job);
    g_signal_connect(op, "failed", G_CALLBACK(PrintJobFailed), job);
    webkit_print_operation_print(op);
    return true;
}

// The count goes up before the viewer is called, for previews and plain file prints alike.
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
        // The current setup is passed in as the starting point, and the returned one belongs to
        // the caller, so the old one is released before it is replaced.
        chosen = gtk_print_run_page_setup_dialog(static_cast<GtkWindow*>(TopLevelWindow()),
                                                 static_cast<GtkPageSetup*>(pageSetup_), nullptr);
    });
    if (!chosen) return;
    if (pageSetup_) g_object_unref(pageSetup_);
    pageSetup_ = chosen;
}

}  // namespace tarvik
