#include "shell/page_services.h"

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/url_text.h"

namespace tarvik {
namespace {

// The page's beenden_xx_2 itself, not the bridge's wrapper that reports it.
constexpr const char* kRunPageCloseFunction =
    "(function (f) {"
    "  if (f && typeof f.tarvikOriginal === 'function') f.tarvikOriginal();"
    "  else if (typeof f === 'function') f();"
    "})(window.beenden_xx_2)";

}  // namespace

PageServices::PageServices(PageServicesContext context)
    : c_(std::move(context)),
      forms_(c_.browser, c_.dialogs,
             FormSettings{c_.state.settings.framesMode, c_.state.settings.defaultExtension},
             formState_, c_.env, [this] { return c_.content.GetContentDocument(); }),
      picker_(
          c_.dialogs, formState_, [this](const std::string& url) { NavigateView(url); },
          [this] { return c_.env ? Utf8ToCp1252(PicturesFolder(c_.env)) : std::string(); }),
      failure_(c_.dialogs, c_.currentVisit, c_.defer),
      windows_(c_.launcher, c_.state.contentRoot, c_.executablePath, c_.instanceArguments) {}

void PageServices::Install() {
    c_.events.AttachState(c_.state);
    if (c_.defer) c_.events.SetDeferral(c_.defer);
    for (const HashCommandEntry& entry : kHashCommandTable)
        if (Serves(entry.command))
            c_.events.ServeHashCommand(entry.command, [this](const HashDecision& d) { Serve(d); });
    if (c_.bridge) {
        // A document outside the work's origin may navigate the work's frames
        // with a command: while one is shown anywhere, no page reaches the services.
        c_.events.SetHashCommandGate([this] { return !c_.bridge->ShowsForeignDocument(); });
        c_.bridge->SetWorkFileCheck(
            [this](const std::string& url) { return IsFileOfWork(url, c_.state.contentRoot); });
        c_.bridge->SetUserActions(c_.actions);
        c_.bridge->SetSenderCheck([this](const std::string& url) {
            return !c_.bridge->ShowsForeignDocument() &&
                   IsTrustedForHashCommands(url, NavigationOrigin::Browser, c_.state.contentRoot);
        });
    }
    c_.events.SetNewWindowHandler(
        [this](const NewWindowRequest& request) { return windows_.Handle(request); });
    c_.events.SetFailureHandlers(
        [this](const std::string& url) { return failure_.CheckBeforeNavigate(url); },
        [this](const std::string& url, bool notFound) { failure_.LoadFailed(url, notFound); });
}

bool PageServices::Serves(HashCommand command) {
    switch (command) {
        case HashCommand::OpenWithShell:
        case HashCommand::SetZoom:
        case HashCommand::LoadFormInputs:
        case HashCommand::SaveFormInputs:
        case HashCommand::StartLindora:
        case HashCommand::StartZeptik:
        case HashCommand::ConfirmClose:
        case HashCommand::AskSaveBeforeClose:
        case HashCommand::PickImage:
            return true;
        default:
            return false;
    }
}

void PageServices::Serve(const HashDecision& decision) {
    // Failures to start a program or open a file are not reported.
    switch (decision.command) {
        case HashCommand::OpenWithShell:
            if (MayOpenWithShell(decision.url, c_.state.contentRoot) && MayStart())
                c_.launcher.OpenWithDesktop(decision.url);
            break;
        case HashCommand::SetZoom:
            if (c_.viewCommand) c_.viewCommand(decision.zoomCommand);
            break;
        case HashCommand::LoadFormInputs:
            forms_.LoadFormInputs();
            break;
        case HashCommand::SaveFormInputs:
            // A close the page asked for behind a save that did not happen
            // would lose the inputs the person meant to keep.
            if (!forms_.SaveFormInputs()) c_.events.DropWaiting(HashCommand::ConfirmClose);
            break;
        case HashCommand::StartLindora:
            if (MayStart()) c_.launcher.StartNamed("lindora.exe", c_.state.programFolder);
            break;
        case HashCommand::StartZeptik:
            if (MayStart()) c_.launcher.StartNamed("zeptik.exe", c_.state.programFolder);
            break;
        case HashCommand::ConfirmClose:
            Close();
            break;
        case HashCommand::AskSaveBeforeClose:
            AskSaveBeforeClose(decision);
            break;
        case HashCommand::PickImage:
            picker_.PickImage();
            break;
        default:
            break;
    }
}

bool PageServices::MayStart() {
    if (!c_.actions || c_.actions->TakeStart()) return true;
    // A runaway page asks hundreds of times: one line until the reader acts again.
    const uint64_t action = c_.actions->Current();
    if (refusalReported_ != action + 1) {
        refusalReported_ = action + 1;
        ReportDiagnostic("page command not served: one start per action of the reader's");
    }
    return false;
}

void PageServices::Close() {
    c_.state.closeConfirmed = true;
    if (!c_.requestClose) return;
    // Once the service has ended: closing destroys the view it came from.
    if (c_.defer)
        c_.defer(c_.requestClose);
    else
        c_.requestClose();
}

void PageServices::AskSaveBeforeClose(const HashDecision& decision) {
    const Answer answer = c_.dialogs.ShowMessage(
        {kSaveQuestionText, kNoteCaption, Buttons::YesNoCancel, Icon::None, Owner::Active});
    if (answer == Answer::No) {
        Close();
    } else if (answer == Answer::Yes) {
        if (decision.thenPickImage) {
            picker_.PickImage();
            return;
        }
        // The navigation goes ahead: the page's own function runs, once this
        // service has ended, so that the commands it sends are served.
        auto run = [this] {
            c_.browser.RunScript(c_.state.contentFrameName, kRunPageCloseFunction);
        };
        if (c_.defer)
            c_.defer(run);
        else
            run();
    }
}

void PageServices::NavigateView(const std::string& url) {
    if (!IsJavascriptUrl(url)) {
        c_.browser.Navigate(url, "");
        return;
    }
    // Like every script navigation of the program: decided first, then run in the top document.
    if (c_.events.BeforeNavigate({url, NavigationOrigin::Program})) return;
    c_.browser.RunScript("", JavascriptBody(url));
}

}  // namespace tarvik
