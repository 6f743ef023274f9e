// "Kapitel als PDF speichern": each page of a reading order printed, laid out
// for the paper, by a view off the screen into a PDF of its own; then the
// PDFs joined into one with the pages' titles as bookmarks.
#include <glib/gstdio.h>
#include <webkit2/webkit2.h>
#include <wx/msgdlg.h>
#include <wx/progdlg.h>

#include <cstdio>
#include <filesystem>

#include "platform/diagnostics.h"
#include "shell/pdf_join.h"
#include "shell/wx/browser_wx.h"

namespace tarvik {

// Prints the pages one at a time through a single off-screen view, driven by signals: LoadNext
// loads a page, LoadChanged starts its print, PrintFinished records the part and calls LoadNext
// again, until Join makes one file. The length of parts_ is the job's position: it is the index of
// the page under way, the name of its PDF and the progress shown. Failure, cancelling, the
// browser's going and success all lead to End, which frees the resources and deletes the object
// from an idle callback. WxBrowser holds the running job in chapterPrint_, so that a second one is
// not started beside it.
class ChapterPrint {
  public:
    ChapterPrint(WxBrowser& browser, std::weak_ptr<char> alive, std::vector<std::string> pages,
                 std::string target)
        : browser_(&browser),
          alive_(std::move(alive)),
          pages_(std::move(pages)),
          target_(std::move(target)) {}

    // False when nothing could start (then nothing is left behind).
    bool Start(void* pageSetup, wxWindow* parent) {
        GError* error = nullptr;
        gchar* folder = g_dir_make_tmp("tarvik-kapitel-XXXXXX", &error);
        if (!folder) {
            if (error) g_error_free(error);
            return false;
        }
        folder_ = folder;
        g_free(folder);
        // The job holds a reference of its own, given back in End, because a print may outlast the
        // browser that lent the setup.
        if (pageSetup) pageSetup_ = GTK_PAGE_SETUP(g_object_ref(G_OBJECT(pageSetup)));
        // The view a print of the page takes, off the screen; no script of the pages runs.
        void* window = nullptr;
        view_ = static_cast<WebKitWebView*>(browser_->NewPrintView(true, &window));
        window_ = static_cast<GtkWidget*>(window);
        g_signal_connect(view_, "load-changed", G_CALLBACK(LoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(LoadFailed), this);
        // The range is one more than the pages, so the bar does not reach its maximum, where
        // wxPD_AUTO_HIDE would close it, while the PDFs are still being joined. With 3 pages the
        // range is 4 and the joining stands at 3.
        progress_ = new wxProgressDialog(wxString::FromUTF8("Kapitel als PDF speichern"), Message(),
                                         int(pages_.size()) + 1, parent,
                                         wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE);
        // The dialog's button is seen only when it is asked.
        timer_ = g_timeout_add(150, Tick, this);
        // May fail at once and run through to End. The result is still true then, since End has
        // already arranged the deletion and the caller must not delete the job too.
        LoadNext();
        return true;
    }

    // The browser goes: whatever runs ends without it.
    void Abandon() {
        // Cleared before Stop, because End may run at once, or later from PrintFinished, and must
        // not call back into the browser.
        browser_ = nullptr;
        Stop();
    }

  private:
    static gboolean Tick(gpointer self) {
        auto* job = static_cast<ChapterPrint*>(self);
        // Update returns false once the person has pressed the cancel button.
        if (job->progress_ && !job->progress_->Update(int(job->parts_.size()), job->Message()))
            job->Stop();
        // Stop may already have removed this source through End. The object is still there, since
        // its deletion waits for an idle callback.
        return G_SOURCE_CONTINUE;
    }
    static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        auto* job = static_cast<ChapterPrint*>(self);
        // WebKit reports a load as finished after a failed one too; without the flag the failed
        // page would be printed.
        if (event == WEBKIT_LOAD_FINISHED && !job->failedLoad_) job->PrintPage();
    }
    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                               gpointer self) {
        auto* job = static_cast<ChapterPrint*>(self);
        // Set before Fail, whose message box runs an event loop in which the finished event can
        // arrive.
        job->failedLoad_ = true;
        job->Fail(std::string(uri ? uri : "") + ": " + (error ? error->message : ""));
        // TRUE marks the failure as handled, so WebKit loads no error page of its own.
        return TRUE;
    }
    // Comes after a failed print as well, following PrintFailed. The reference from
    // webkit_print_operation_new is dropped here, and a Stop that had to wait for the print is
    // completed here.
    static void PrintFinished(WebKitPrintOperation* operation, gpointer self) {
        auto* job = static_cast<ChapterPrint*>(self);
        g_signal_handlers_disconnect_by_data(operation, self);
        g_object_unref(operation);
        job->printing_ = false;
        if (job->stopped_) {
            job->End();
            return;
        }
        // The title becomes the bookmark; a page without one, or with an empty one, is listed by
        // its file name. It must be read before the view loads the next page.
        const char* title = webkit_web_view_get_title(job->view_);
        std::string name =
            title && *title
                ? title
                : std::filesystem::path(job->pages_[job->parts_.size()]).filename().string();
        // parts_ has not grown since PrintPage, so PartFile gives the same name again: the first
        // page is 0.pdf, the second 1.pdf.
        job->parts_.push_back({job->PartFile(job->parts_.size()), name});
        job->LoadNext();
    }
    // Only keeps the text. The finished signal follows, and LoadNext then finds error_ set and
    // reports it, when the operation is already released.
    static void PrintFailed(WebKitPrintOperation*, GError* error, gpointer self) {
        static_cast<ChapterPrint*>(self)->error_ =
            std::string("Drucken fehlgeschlagen: ") + (error ? error->message : "");
    }

    std::string PartFile(size_t i) const { return folder_ + "/" + std::to_string(i) + ".pdf"; }
    // Counts from 1 and stops at the last page: of 3 pages, no part done shows "Seite 1 von 3",
    // and 3 parts done still show "Seite 3 von 3".
    wxString Message() const {
        return wxString::FromUTF8("Seite " +
                                  std::to_string(std::min(parts_.size() + 1, pages_.size())) +
                                  " von " + std::to_string(pages_.size()));
    }

    void LoadNext() {
        if (!error_.empty()) return Fail(error_);
        if (parts_.size() == pages_.size()) return Join();
        // Gives null for a path that is not absolute, which ends the job with a message.
        gchar* uri = g_filename_to_uri(pages_[parts_.size()].c_str(), nullptr, nullptr);
        if (!uri) return Fail(pages_[parts_.size()] + ": kein Dateiname");
        webkit_web_view_load_uri(view_, uri);
        g_free(uri);
    }

    void PrintPage() {
        if (stopped_) return End();
        WebKitPrintOperation* op = webkit_print_operation_new(view_);
        if (pageSetup_) webkit_print_operation_set_page_setup(op, pageSetup_);
        PrintIntoFile(op, PartFile(parts_.size()));
        g_signal_connect(op, "finished", G_CALLBACK(PrintFinished), this);
        g_signal_connect(op, "failed", G_CALLBACK(PrintFailed), this);
        // Set before the print starts, so that a Stop from now on leaves the view and the folder
        // alone until PrintFinished.
        printing_ = true;
        webkit_print_operation_print(op);
    }

    void Join() {
        if (progress_)
            progress_->Update(int(pages_.size()),
                              wxString::FromUTF8("Die Seiten werden zusammengefügt …"));
        const std::string error = JoinPdfs(parts_, target_, [this](size_t, size_t) {
            return !progress_ || progress_->Update(int(pages_.size()));
        });
        if (!error.empty()) return Fail(error);
        End();
    }

    void Fail(const std::string& error) {
        ReportDiagnosticUtf8(error);
        if (progress_) progress_->Hide();
        wxMessageBox(wxString::FromUTF8("Das Kapitel konnte nicht gespeichert werden.\n" + error),
                     wxString::FromUTF8("Kapitel als PDF speichern"), wxOK | wxICON_ERROR);
        Stop();
    }

    // A print under way ends first; the rest goes at once.
    void Stop() {
        stopped_ = true;
        if (progress_) progress_->Hide();
        // With a print running, End is left to PrintFinished; otherwise the view and the folder
        // would go while WebKit still writes into them.
        if (!printing_) End();
    }

    // Everything of the job goes, this object too.
    void End() {
        // Several ways can lead here for one job, such as a cancel while the message box of Fail
        // is open. Only the first may free things and queue the deletion.
        if (ended_) return;
        ended_ = true;
        if (timer_) g_source_remove(timer_);
        if (progress_) progress_->Destroy();
        progress_ = nullptr;
        // Before the window is destroyed, so that no signal of the dying view reaches this job.
        g_signal_handlers_disconnect_by_data(view_, this);
        if (window_) gtk_widget_destroy(window_);
        if (pageSetup_) g_object_unref(pageSetup_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        // The browser is told only if it neither abandoned the job nor was destroyed; it then
        // forgets its pointer before the job is deleted.
        if (browser_ && !alive_.expired()) browser_->OnChapterPrintEnded(this);
        // Not from inside one of the view's own signals.
        g_idle_add(
            [](gpointer self) {
                delete static_cast<ChapterPrint*>(self);
                return G_SOURCE_REMOVE;
            },
            this);
    }

    WxBrowser* browser_;
    std::weak_ptr<char> alive_;
    std::vector<std::string> pages_;
    std::string target_;
    std::string folder_;
    std::string error_;
    std::vector<PdfPart> parts_;
    GtkPageSetup* pageSetup_ = nullptr;
    WebKitWebView* view_ = nullptr;
    GtkWidget* window_ = nullptr;
    wxProgressDialog* progress_ = nullptr;
    guint timer_ = 0;
    bool printing_ = false;
    bool stopped_ = false;
    bool ended_ = false;
    bool failedLoad_ = false;
};

void WxBrowser::SaveChapterAsPdf(const std::vector<std::string>& pages, const std::string& path) {
    auto* native = view_ ? static_cast<WebKitWebView*>(view_->GetNativeBackend()) : nullptr;
    if (!native || pages.empty() || chapterPrint_) return;
    auto* job = new ChapterPrint(*this, alive_, pages, path);
    // Set before Start, which may end the job at once: OnChapterPrintEnded must find this pointer
    // to clear it.
    chapterPrint_ = job;
    if (!job->Start(pageSetup_, wxGetTopLevelParent(view_))) {
        chapterPrint_ = nullptr;
        delete job;
    }
}

// Ignores a job that is no longer the current one. Cancelled and failed jobs are counted like
// completed ones.
void WxBrowser::OnChapterPrintEnded(ChapterPrint* job) {
    if (chapterPrint_ != job) return;
    chapterPrint_ = nullptr;
    ++printsFinished_;
}

void WxBrowser::AbandonChapterPrint() {
    if (auto* job = chapterPrint_) {
        // Cleared first, so the browser keeps no pointer to a job that from now on ends by itself.
        chapterPrint_ = nullptr;
        job->Abandon();
    }
}

}  // namespace tarvik
