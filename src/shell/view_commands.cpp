/*
 * Carries out the commands of menus, toolbar and keys by number. Execute first asks IsEnabled,
 * then passes the command to the browser, the content pages, the frame or the bookmarks, or to a
 * method here that needs more steps. IsChecked reads the same members that Execute changes, so the
 * marks follow the last choice. UpdatePageOrder supplies the page address and the state of the
 * step commands, on which paging and saving a chapter depend.
 */
#include "shell/view_commands.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/url_text.h"
#include "shell/print_file.h"
#include "work/hash_commands.h"
#include "work/menu_file.h"

namespace tarvik {
namespace {

bool InRange(int id, int first, int last) {
    return id >= first && id <= last;
}

// Percent of the page zoom commands 250 to 257.
constexpr int kZoomPercents[] = {50, 75, 100, 125, 150, 200, 300, 400};
// Used by PageZoom for an id outside the table.
constexpr int kDefaultZoomPercent = 100;

constexpr const char* kOpenPageFilter =
    "HTML-Dateien (*.htm;*.html)|*.htm;*.html|Alle Dateien (*.*)|*";
constexpr const char* kSaveDocumentFilter = "Alle Dateien (*.*)|*";
constexpr const char* kSaveDocumentName = "tarvik";

// A folder of the file system (UTF-8 names) as core text for the dialogs.
std::string CoreFolder(const std::string& folder) {
    return CoreTextOf(folder);
}

}  // namespace

// Puts commands that exclude one another into one group: 1 text size, 2 page zoom, 3 colours. 0
// means the command is no such choice.
int ChoiceGroupOf(int id) {
    if (InRange(id, cmd::kTextSizeFirst, cmd::kTextSizeLast)) return 1;
    if (InRange(id, cmd::kZoomFirst, cmd::kZoomLast)) return 2;
    if (InRange(id, reader_cmd::kColorsLight, reader_cmd::kColorsSystem)) return 3;
    return 0;
}

// Execute refuses whatever this reports as disabled, so a rule added here also blocks the command
// itself, not just its look.
bool ViewCommands::IsEnabled(int id) const {
    if (id == cmd::kNextPage) return pageStep_.enabled.next;
    if (id == cmd::kPreviousPage) return pageStep_.enabled.previous;
    // "Zurück" looks as it acts: at the first page of the run it does nothing.
    if (id == cmd::kBack) return browser_.CanGoBack();
    // Finding works only when a find handler is set; Execute calls find_ without testing it again
    // and relies on this line.
    if (id == reader_cmd::kFind || id == reader_cmd::kFindNext || id == reader_cmd::kFindPrevious)
        return static_cast<bool>(find_);
    return HasCommandHandler(id);
}

bool ViewCommands::IsChecked(int id) const {
    if (id == cmd::kToggleToolbar) return frame_.ToolbarShown();
    if (id == cmd::kToggleStatusBar) return frame_.StatusBarShown();
    if (InRange(id, cmd::kTextSizeFirst, cmd::kTextSizeLast)) return id == textSizeCommand_;
    if (InRange(id, cmd::kZoomFirst, cmd::kZoomLast)) return id == zoomCommand_;
    // Compares by offset, so the colour commands must stand in the same order as the values of
    // ColorScheme, counted from 0. Execute casts the other way on the same footing.
    if (InRange(id, reader_cmd::kColorsLight, reader_cmd::kColorsSystem))
        return id - reader_cmd::kColorsLight == static_cast<int>(colorScheme_);
    return false;
}

// Needs userIniPath, so LoadSettings must have run before.
void ViewCommands::LoadColorScheme() {
    colorScheme_ = ReadColorScheme(state_.userIniPath);
    frame_.ApplyColorScheme(colorScheme_);
}

bool ViewCommands::Execute(int id) {
    // False tells the caller that nothing was done here; the about command is left to the caller
    // even when it is enabled.
    if (!IsEnabled(id) || id == cmd::kAbout) return false;
    switch (id) {
        case cmd::kHome:
            content_.SendPageCommand(page_cmd::kHome);
            return true;
        case cmd::kBack:
            browser_.GoBack();
            return true;
        case cmd::kNextPage:
            StepPage(page_cmd::kNextPage);
            return true;
        case cmd::kPreviousPage:
            StepPage(page_cmd::kPreviousPage);
            return true;
        case cmd::kNewSearch:
            // A handler that has been set takes the place of the page command.
            if (newSearch_)
                newSearch_();
            else
                content_.SendPageCommand(page_cmd::kSearch);
            return true;
        case cmd::kSearchResult:
            content_.SendPageCommand(page_cmd::kSearchResult);
            return true;
        case cmd::kNextHit:
            content_.SendPageCommand(page_cmd::kNextHit);
            return true;
        case cmd::kPreviousHit:
            content_.SendPageCommand(page_cmd::kPreviousHit);
            return true;
        case cmd::kPageSetup:
            browser_.PageSetup();
            return true;
        case cmd::kCopy:
        case cmd::kEditCopy:
            browser_.Copy();
            return true;
        case cmd::kPaste:
        case cmd::kEditPaste:
            browser_.Paste();
            return true;
        case cmd::kEditCut:
            browser_.Cut();
            return true;
        case cmd::kOpen:
            OpenPage();
            return true;
        case cmd::kPrintWithBackground:
            PrintWithBackground();
            return true;
        case cmd::kPrintPreview:
            if (auto doc = PrintDocument()) browser_.PrintPreview(*doc, PrintBackgroundsOn());
            return true;
        case reader_cmd::kSavePagePdf: {
            const auto doc = PrintDocument();
            // Nothing to print ends the command before a dialog opens, yet it counts as handled.
            if (!doc) return true;
            // The page's title as the name, as the print dialog proposes it.
            const std::string name =
                Utf8ToCp1252(PrintFileName(Cp1252ToUtf8(browser_.TopDocumentTitle())));
            // The title went to UTF-8 and back because PrintFileName cuts at UTF-8 character
            // borders, while the dialog takes Windows-1252.
            const auto path = dialogs_.SaveFile({"Seite als PDF speichern", documentsFolder_, name,
                                                 "PDF-Dateien (*.pdf)|*.pdf", ".pdf"});
            if (path) browser_.SaveAsPdf(*doc, SystemTextOf(*path));
            return true;
        }
        case reader_cmd::kSaveChapterPdf: {
            const auto chapter = ChapterOf(pageUrl_);
            if (!chapter) return true;
            // The list's folder names the chapter.
            const std::string name =
                CoreTextOf(PrintFileName(chapter->folder.substr(chapter->folder.rfind('/') + 1)));
            // The name is what follows the last slash, so a folder "a/b" proposes "b.pdf". Without
            // a slash, rfind returns npos and adding 1 wraps to 0, which takes the whole text.
            const auto path = dialogs_.SaveFile({"Kapitel als PDF speichern", documentsFolder_,
                                                 name, "PDF-Dateien (*.pdf)|*.pdf", ".pdf"});
            if (path) browser_.SaveChapterAsPdf(chapter->files, SystemTextOf(*path));
            return true;
        }
        case cmd::kFilePrint:
            // Prints the top document in either mode, whereas the preview and the PDF of a page go
            // through PrintDocument and take the content when there are frames.
            browser_.PrintDocument(DocumentRef::Top, PrintBackgroundsOn());
            return true;
        case cmd::kAddBookmark:
            bookmarks_.AddBookmark();
            return true;
        case cmd::kBookmarkDialog:
            frame_.ShowBookmarkDialog();
            return true;
        case cmd::kHistoryDialog:
            frame_.ShowHistoryDialog();
            return true;
        case reader_cmd::kNote:
        case reader_cmd::kNotesDialog:
        case reader_cmd::kExportReadingAids:
        case reader_cmd::kImportReadingAids:
            frame_.RunNoteCommand(id);
            return true;
        case reader_cmd::kColorsLight:
        case reader_cmd::kColorsDark:
        case reader_cmd::kColorsSystem:
            colorScheme_ = static_cast<ColorScheme>(id - reader_cmd::kColorsLight);
            // A choice that cannot be stored is reported but still applied for this run.
            if (!StoreColorScheme(state_.userIniPath, colorScheme_))
                ReportDiagnosticUtf8(state_.userIniPath +
                                     ": die Wahl der Farben konnte nicht gespeichert werden");
            frame_.ApplyColorScheme(colorScheme_);
            return true;
        case cmd::kExit:
            frame_.RequestClose();
            return true;
        case cmd::kToggleToolbar:
            frame_.ShowToolbar(!frame_.ToolbarShown());
            return true;
        case cmd::kToggleStatusBar:
            frame_.ShowStatusBar(!frame_.StatusBarShown());
            return true;
        case cmd::kFileSave:
            // Asks for a name only until a first save has succeeded; after that the remembered
            // path is used.
            SaveDocument(documentPath_.empty());
            return true;
        case cmd::kFileSaveAs:
            SaveDocument(true);
            return true;
        case reader_cmd::kForward:
            browser_.GoForward();
            return true;
        case reader_cmd::kReload:
            browser_.RunScript(state_.contentFrameName, "location.reload()");
            return true;
        case reader_cmd::kZoomIn:
        case reader_cmd::kZoomOut:
        case reader_cmd::kZoomReset: {
            // Reset gives step 0, which ZoomCommandStep turns into 100 percent; in and out move
            // one entry from the current zoom command.
            const int step = id == reader_cmd::kZoomIn ? 1 : id == reader_cmd::kZoomOut ? -1 : 0;
            PageZoom(ZoomCommandStep(zoomCommand_, step));
            return true;
        }
        case reader_cmd::kFind:
        case reader_cmd::kFindNext:
        case reader_cmd::kFindPrevious:
            find_(id);
            return true;
        default:
            break;
    }
    // The ranges are tested only for ids without a case above, so a single case takes precedence
    // over a range that contains it.
    if (InRange(id, cmd::kPageCommandFirst, cmd::kPageCommandLast)) {
        content_.SendPageCommand(id);
    } else if (InRange(id, cmd::kTextSizeFirst, cmd::kTextSizeLast)) {
        // The offset in the range is the TextSize value, so the enumeration must keep the order of
        // the commands.
        browser_.SetTextSize(static_cast<TextSize>(id - cmd::kTextSizeFirst));
        textSizeCommand_ = id;
        // Text size and page zoom replace each other: choosing one sets the other's mark back to
        // its normal entry, here 100 percent.
        zoomCommand_ = cmd::kZoomHundred;
    } else if (InRange(id, cmd::kZoomFirst, cmd::kZoomLast)) {
        PageZoom(id);
    } else if (InRange(id, cmd::kBookmarkFirst, cmd::kBookmarkLast)) {
        bookmarks_.OpenBookmark(id);
    }
    // An enabled id that fits no range also ends here and counts as handled.
    return true;
}

// Sets the zoom and both marks together. Command 253 has offset 3 and gives 125 percent; an id
// outside 250 to 257 gives 100 and marks that entry, so the index never leaves the table.
void ViewCommands::PageZoom(int id) {
    const bool known = InRange(id, cmd::kZoomFirst, cmd::kZoomLast);
    const int percent = known ? kZoomPercents[id - cmd::kZoomFirst] : kDefaultZoomPercent;
    browser_.SetZoomPercent(percent);
    zoomCommand_ = known ? id : cmd::kZoomHundred;
    textSizeCommand_ = cmd::kTextSizeMedium;
}

void ViewCommands::StepPage(int pageCommand) {
    // While a step is pending, further ones are dropped, so quick repeated clicks do not send a
    // second page command. The mark is set before sending, so a call that comes back in during the
    // send is dropped too.
    if (pageStep_.pending) return;
    pageStep_.pending = true;
    content_.SendPageCommand(pageCommand);
}

void ViewCommands::UpdatePageOrder(const std::string& url) {
    // The qualifier is needed: inside the class the plain name would find this method and not the
    // free function.
    pageStep_.enabled = tarvik::UpdatePageOrder(url);
    // Kept for the chapter PDF, which derives its list of files from this address.
    pageUrl_ = url;
}

// Without frames the view itself is the page. With frames the result can be empty, so callers test
// it before use.
std::optional<DocumentRef> ViewCommands::PrintDocument() {
    if (state_.settings.framesMode == 0) return DocumentRef::Top;
    return content_.GetContentDocument();
}

// A missing value counts as off, and the case of the letters does not matter.
bool ViewCommands::PrintBackgroundsOn() const {
    auto value = registry_.GetValue(kPageSetupKey, kPrintBackgroundValue);
    return value && EqualNoCase(*value, "yes");
}

void ViewCommands::PrintWithBackground() {
    if (!printRestorePending_) {
        // Only the first background print of a run keeps the person's own value.
        if (auto value = registry_.GetValue(kPageSetupKey, kPrintBackgroundValue))
            savedPrintBackground_ = value->substr(0, kSavedPrintBackgroundMax);
    }
    // Set before printing. If a second print starts before the restore, the store already holds
    // this "yes"; saving it again would lose the person's "no", which is why the pending flag
    // guards the saving above.
    registry_.SetValue(kPageSetupKey, kPrintBackgroundValue, "yes");
    printRestorePending_ = true;
    if (auto doc = PrintDocument()) browser_.PrintDocument(*doc, true);
}

// Does nothing unless a background print is pending. Clearing the flag keeps a repeated call from
// overwriting a value chosen later, and lets the next background print save afresh.
void ViewCommands::RestorePrintBackground() {
    if (!printRestorePending_) return;
    registry_.SetValue(kPageSetupKey, kPrintBackgroundValue, savedPrintBackground_);
    printRestorePending_ = false;
}

void ViewCommands::OpenPage() {
    FileDialogRequest request;
    request.startFolder = CoreFolder(state_.contentRoot.empty() ? state_.programFolder
                                                                : state_.contentRoot + "daten");
    request.filter = kOpenPageFilter;
    auto chosen = dialogs_.OpenFile(request);
    // Cancelling the dialog leaves the view as it is.
    if (!chosen || chosen->empty()) return;
    // A page of the work goes into the content frame, so that the window and
    // its commands stay as they are; any other file replaces the whole view,
    // as the browser's own "open" does. Either way the choice passes the
    // before-navigate decision like any navigation. The whole name is the
    // file's, "#" and "?" included.
    const std::string url = FilePathToUrl(Cp1252ToUtf8(*chosen));
    // The frameset page is the exception among the work's pages: in the content frame it would
    // nest the whole frameset inside itself, so it replaces the view. Both sides are compared as
    // UTF-8, hence the conversion.
    const bool startPage = Cp1252ToUtf8(*chosen) == state_.contentRoot + kFramesetPage;
    if (!state_.contentRoot.empty() && !startPage && !IsForeignDocument(url, state_.contentRoot))
        content_.NavigateContent(url);
    else
        browser_.Navigate(url, "");
}

void ViewCommands::SaveDocument(bool askForName) {
    // The document holds nothing: saving writes an empty file.
    std::string path = documentPath_;
    if (askForName) {
        FileDialogRequest request;
        request.startFolder = CoreFolder(state_.programFolder);
        request.fileName = kSaveDocumentName;
        request.filter = kSaveDocumentFilter;
        auto chosen = dialogs_.SaveFile(request);
        // Cancelling leaves the remembered path unchanged.
        if (!chosen || chosen->empty()) return;
        path = Cp1252ToUtf8(*chosen);
    }
    if (!WriteFileAtomically(path, "").Ok()) {
        ReportDiagnosticUtf8(path + ": die Datei konnte nicht geschrieben werden");
        return;
    }
    // Remembered only after a successful write, so a failed "save as" does not redirect later
    // saves; if no save has succeeded yet, the next one asks for a name again.
    documentPath_ = path;
}

}  // namespace tarvik
