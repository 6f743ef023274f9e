// Closing: a close asked while a script, a command or a modal dialog runs
// waits for it; the end of the session (Unix signals) closes whatever is open.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <wx/dialog.h>
#include <wx/weakref.h>

#include "shell/wx/find_bar_view.h"
#include "shell/wx/main_frame_view.h"

namespace tarvik {
namespace {

constexpr int kSessionSignals[] = {SIGTERM, SIGHUP, SIGINT};

gboolean SessionEnds(gpointer frame) {
    // Runs in the main loop, not in the signal handler: the program closes
    // through its normal steps without asking the page.
    static_cast<CMainFrame*>(frame)->EndSession();
    return G_SOURCE_CONTINUE;
}

// Every modal dialog open now ends as cancelled: ours, and those the toolkit
// runs in loops of its own (message boxes, file choosers, print and page
// setup), which answer only through their native response.
void EndModalDialogs() {
    GList* windows = gtk_window_list_toplevels();
    for (GList* l = windows; l; l = l->next) {
        auto* window = static_cast<GtkWindow*>(l->data);
        if (GTK_IS_DIALOG(window) && gtk_window_get_modal(window) &&
            gtk_widget_get_visible(GTK_WIDGET(window)))
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
    }
    g_list_free(windows);
    for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (dialog && dialog->IsModal() && !GTK_IS_DIALOG(dialog->GetHandle()))
            dialog->EndModal(wxID_CANCEL);
    }
}

}  // namespace

void CMainFrame::RequestClose() {
    Close();
}

void CMainFrame::CloseWhenFree() {
    // Asked from inside a browser event or a signal: the window closes after
    // it, and after every modal dialog, which would otherwise lose its owner
    // while it runs.
    if (modalDepth_ > 0 || commandDepth_ > 0 || view_->Browser().InToolkitDialog()) {
        closeWhenFree_ = true;
        EndModalDialogs();
        return;
    }
    wxWeakRef<CMainFrame> self(this);
    view_->Browser().Scripts().RunOutsideScripts([self] {
        if (self) self->Close();
    });
}

void CMainFrame::CloseIfAsked() {
    if (closeWhenFree_ && modalDepth_ == 0 && commandDepth_ == 0 &&
        !view_->Browser().InToolkitDialog()) {
        closeWhenFree_ = false;
        CloseWhenFree();
    }
}

int CMainFrame::Enter(wxDialog*) {
    ++modalDepth_;
    return wxID_NONE;
}

void CMainFrame::Exit(wxDialog*) {
    --modalDepth_;
    CloseIfAsked();
    // Back from the last dialog the keys go to the page again, once the
    // dialog has gone and the frame is active.
    if (modalDepth_ == 0)
        CallAfter([self = wxWeakRef<CMainFrame>(this)] {
            if (self) self->FocusPage();
        });
}

void CMainFrame::FocusPage() {
    if (!view_ || modalDepth_ > 0 || (findBar_ && findBar_->HasFocusInside())) return;
    FocusWebPage(view_->Browser().View());
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    if (event.CanVeto() && view_ && view_->Browser().Scripts().ScriptRunning()) {
        // The view is in use; the request is taken up again when it is free.
        event.Veto();
        CloseWhenFree();
        return;
    }
    if (!event.CanVeto() || !closing_ || closing_->OnClose()) {
        Destroy();
        return;
    }
    event.Veto();
}

void CMainFrame::EndSession() {
    // Nobody is there to answer: no service of a page starts any more, and
    // whatever is open ends as cancelled on the way out.
    if (events_) events_->EndServices();
    if (closing_) closing_->ConfirmAndClose();
}

void CMainFrame::InstallSignalHandlers() {
    for (int sig : kSessionSignals)
        signalSources_.push_back(g_unix_signal_add(sig, SessionEnds, this));
}

}  // namespace tarvik
