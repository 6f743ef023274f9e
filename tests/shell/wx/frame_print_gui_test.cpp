// Printing and previews.
#include <poppler.h>
#include <wx/progdlg.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "frame_fixture.h"
#include "gui_support/contrast.h"
#include "platform/cp1252.h"
#include "work/page_order.h"

namespace tarvik {
namespace {

// Takes the bytes of a PDF, not its path, and returns its inflated streams joined in file order,
// so that a test can search them for drawing operators such as "1 0 0 rg". A stream that zlib
// cannot inflate is left out without a report.
std::string PdfContent(const std::string& pdf) {
    std::string out;
    for (size_t at = 0; (at = pdf.find("stream", at)) != std::string::npos;) {
        size_t begin = pdf.find('\n', at) + 1;
        size_t end = pdf.find("endstream", begin);
        if (end == std::string::npos) break;
        // Room for 4 MiB (1 << 22 bytes) of inflated data per stream. If a stream inflated to
        // more, uncompress would return an error and the whole stream would be missing from the
        // result, not just its tail.
        std::string buffer(1 << 22, '\0');
        // Goes in as the buffer's capacity and comes back as the inflated length; the substr below
        // needs it to cut off the unused zeros.
        uLongf size = buffer.size();
        if (uncompress(reinterpret_cast<Bytef*>(buffer.data()), &size,
                       reinterpret_cast<const Bytef*>(pdf.data() + begin), end - begin) == Z_OK)
            out += buffer.substr(0, size);
        // "endstream" is nine characters long and contains "stream" itself: the search has to go
        // on behind it, or its tail would be taken for the start of another stream.
        at = end + 9;
    }
    return out;
}

// The words of a PDF's text as pdftotext reads them (empty without it).
std::vector<std::string> PdfWords(const std::string& pdf) {
    std::vector<std::string> words;
    // Takes a path, unlike PdfContent. The "-" sends the text to the pipe. If the tool is missing,
    // the shell still starts and the pipe delivers nothing, so the result is empty rather than an
    // error.
    FILE* pipe = popen(("pdftotext -q '" + pdf + "' - 2>/dev/null").c_str(), "r");
    if (!pipe) return words;
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    std::string word;
    // The added blank closes the last word; without it a text that does not end in a separator
    // would lose that word.
    for (char c : text + " ") {
        // The form feed is the page break in pdftotext's output, so words run on across pages.
        // Runs of separators give no empty words: "a b\f\nc" becomes a, b, c.
        if (c == ' ' || c == '\n' || c == '\f' || c == '\t') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

// A wide window lays the frame out wider than the paper: the print lays the
// page out anew for the paper, so that every word of a long paragraph is
// on the page, frames or not, with the window as wide as it gets.
TEST_F(Frame, PrintsLayTheTextOutForThePaperAtAnyWindowWidth) {
    // Without the tool PdfWords is empty and the comparison below would fail for a reason that has
    // nothing to do with printing.
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
    std::string paragraph;
    std::vector<std::string> expected;
    for (int i = 0; i < 120; ++i) {
        // The number in each word makes a lost, doubled or moved one visible in the comparison.
        // Each seventh word ends in a comma: i = 5 gives "Wort5", i = 6 gives "Wort6,".
        expected.push_back("Wort" + std::to_string(i) + (i % 7 == 6 ? "," : ""));
        paragraph += expected.back() + " ";
    }
    // Its style sheet is the work's file beside it, read under the work's origin.
    Write("daten/kap/lang.css", "p { color: #ff0000; }");
    Write("daten/kap/a.htm",
          "<!DOCTYPE html><html><head><title>Lang</title><link rel=\"stylesheet\" "
          "href=\"lang.css\"></head><body><p>" +
              paragraph + "</p></body></html>");
    for (const char* ini : {"", "[Optionen]\nframes=0\n"}) {
        SCOPED_TRACE(ini);
        ASSERT_TRUE(Start(ini));
        // With frames=0 the program starts on another page, so the test opens the long one itself;
        // in the other run the start already brings it into the content frame.
        if (!std::string(ini).empty())
            theApp->View()->Content().NavigateContent(root + "daten/kap/a.htm");
        ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
        TheFrame().SetSize(2400, 700);
        // The new size reaches the page through the event loop, and no report tells when it is
        // laid out; these turns let that happen before the print starts.
        for (int i = 0; i < 50; ++i) Pump();
        int n = 0;
        // Both print commands must give the same words. The counter n gives each its own file,
        // lang0.pdf and lang1.pdf, so the second check cannot read the first one's output.
        for (int command : {240, 57607}) {
            const std::string pdf = dir.Path() + "lang" + std::to_string(n++) + ".pdf";
            // The count of finished prints is read before the click; the wait then ends on this
            // print and not on one from the round before.
            const int before = TheBrowser().PrintsFinished();
            TheBrowser().SetPrintOutputFile(pdf);
            Click(command);
            ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == before + 1; }));
            EXPECT_EQ(PdfWords(pdf), expected) << command;
            // "1 0 0 rg" sets the fill colour to pure red in a PDF. The text has that colour only
            // if the style sheet beside the page was read for the print as well.
            EXPECT_NE(PdfContent(testing::TempDir::Read(pdf)).find("1 0 0 rg"), std::string::npos)
                << command;
        }
        TheFrame().Destroy();
        // Destroy on a top-level window takes effect later in the event loop. The next round may
        // call Start only when the old window is gone.
        ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    }
}

// Poppler opens documents by URI, hence the conversion. Returns null if the path cannot be
// converted or the document cannot be opened; otherwise the caller owns the document and has to
// release it with g_object_unref.
PopplerDocument* OpenPdf(const std::string& pdf) {
    gchar* uri = g_filename_to_uri(pdf.c_str(), nullptr, nullptr);
    PopplerDocument* document =
        uri ? poppler_document_new_from_file(uri, nullptr, nullptr) : nullptr;
    g_free(uri);
    return document;
}

// A PDF that cannot be opened counts as 0 pages, so a test's lower bound on the pages fails
// instead of the process.
int PdfPages(const std::string& pdf) {
    PopplerDocument* document = OpenPdf(pdf);
    if (!document) return 0;
    const int pages = poppler_document_get_n_pages(document);
    g_object_unref(document);
    return pages;
}

// The outline's titles of a PDF, in order.
std::vector<std::string> PdfOutline(const std::string& pdf) {
    std::vector<std::string> titles;
    PopplerDocument* document = OpenPdf(pdf);
    if (!document) return titles;
    // Poppler gives no iterator for a document without an outline; the result is then empty. The
    // walk stays on the top level, so nested entries would not be listed.
    if (PopplerIndexIter* iter = poppler_index_iter_new(document)) {
        // A new iterator already stands on the first entry, so the entry is read before the first
        // step.
        do {
            PopplerAction* action = poppler_index_iter_get_action(iter);
            // An entry without a title is kept as an empty string, so that the positions still
            // match the list they are compared with. The string is a copy, which is why the action
            // can be freed next.
            titles.push_back(action->any.title ? action->any.title : "");
            poppler_action_free(action);
        } while (poppler_index_iter_next(iter));
        poppler_index_iter_free(iter);
    }
    g_object_unref(document);
    return titles;
}

// "Kapitel als PDF speichern" on the demo's first chapter: its pages in the
// reading order, each page's title a bookmark, its heading on the paper in
// that order, "Seite N von M" at every foot; no temporary file is left.
TEST_F(Frame, AChapterOfTheDemoIsSavedAsOnePdfInItsReadingOrder) {
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
    if (!StartDemo()) return;
    EXPECT_NE(MenuItem("Datei", "Kapitel als PDF speichern..."), wxNOT_FOUND);
    const std::string folder = std::string(TARVIK_DEMO_WORK) + "/daten/kapitel1";
    // The chapter is found from one of its pages, which need not be the first: the order list puts
    // arbeitsschutzgesetz.htm before this one.
    const auto chapter = ChapterOf(FilePathToUrl(folder + "/verantwortung.htm"));
    ASSERT_TRUE(chapter);
    ASSERT_EQ(chapter->files.size(), 8u);
    std::vector<std::string> titles, headings;
    for (const std::string& file : chapter->files) {
        // The pages are stored in Windows-1252, while Poppler and pdftotext deliver UTF-8; without
        // the conversion titles with umlauts would not compare equal.
        const std::string html = Cp1252ToUtf8(testing::TempDir::Read(file));
        std::smatch m;
        ASSERT_TRUE(std::regex_search(html, m, std::regex("<title>([^<]*)</title>"))) << file;
        titles.push_back(m[1]);
        ASSERT_TRUE(std::regex_search(html, m, std::regex("<h1>([^<]*)</h1>"))) << file;
        headings.push_back(m[1]);
    }
    auto tempFiles = [] {
        size_t n = 0;
        // rfind with position 0 tests for the prefix only, and its result adds 1 or 0 to the
        // count.
        for (const auto& entry : std::filesystem::directory_iterator(g_get_tmp_dir()))
            n += entry.path().filename().string().rfind("tarvik-kapitel-", 0) == 0;
        return n;
    };
    // The folder is shared with other processes and earlier runs, so the test compares the count
    // before and after instead of expecting zero.
    const size_t tempBefore = tempFiles();
    const std::string pdf = dir.Path() + "Kapitel.pdf";
    const int before = TheBrowser().PrintsFinished();
    TheBrowser().SaveChapterAsPdf(chapter->files, pdf);
    // One count stands for the whole chapter, not for each of its files. Eight pages take longer
    // than one, hence the longer limit.
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == before + 1; },
                        std::chrono::seconds(60)));
    EXPECT_EQ(PdfOutline(pdf), titles);
    std::string text;
    // Words joined by single blanks make the search independent of where the paper breaks a line;
    // the headings are brought into the same form below.
    for (const std::string& word : PdfWords(pdf)) text += word + " ";
    size_t at = 0;
    for (const std::string& heading : headings) {
        std::string spaced;
        std::istringstream in(heading);
        for (std::string w; in >> w;) spaced += w + " ";
        // The search starts where the previous heading was found, which is what checks the order.
        // After a miss the position stays, so that the remaining headings are still looked for.
        const size_t found = text.find(spaced, at);
        EXPECT_NE(found, std::string::npos) << heading;
        if (found != std::string::npos) at = found;
    }
    const int pages = PdfPages(pdf);
    // Eight files need at least eight sheets; a page too long for one sheet may add more.
    EXPECT_GE(pages, 8);
    // First and last sheet stand for the rest: with 9 pages the texts are "Seite 1 von 9" and
    // "Seite 9 von 9".
    for (int page : {1, pages}) {
        const std::string number =
            "Seite " + std::to_string(page) + " von " + std::to_string(pages);
        EXPECT_NE(text.find(number), std::string::npos) << number;
    }
    EXPECT_EQ(tempFiles(), tempBefore);

    // Stopped from its progress dialog: no file, nothing left behind.
    const std::string stopped = dir.Path() + "Gestoppt.pdf";
    TheBrowser().SaveChapterAsPdf(chapter->files, stopped);
    wxProgressDialog* progress = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        // The assignment inside the condition is intended: the dialog found stays in progress for
        // use after the wait, and the cast gives null for other windows.
        for (wxWindow* window : wxTopLevelWindows)
            if ((progress = dynamic_cast<wxProgressDialog*>(window))) return true;
        return false;
    }));
    wxWindow* cancel = progress->FindWindow(wxID_CANCEL);
    ASSERT_NE(cancel, nullptr);
    // A button event with the button as its source, sent to the button itself, takes the same way
    // through the handlers as a click by a person.
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(cancel);
    cancel->ProcessWindowEvent(click);
    // A stopped job counts as finished too, hence before + 2 although no second file comes of it.
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == before + 2; },
                        std::chrono::seconds(60)));
    EXPECT_FALSE(std::filesystem::exists(stopped));
    EXPECT_EQ(tempFiles(), tempBefore);
}

// A work without dark styles of its own gets the program's dark style sheet
// with "Dunkel": dark ground, light text, 7:1 at least; its print stays light.
TEST_F(Frame, DarkPagesWithoutDarkStylesOfTheirOwnGetTheProgramsSheet) {
    std::string text;
    for (int i = 0; i < 60; ++i) text += "Ein Satz ohne eigene Farben. ";
    Write("daten/kap/a.htm", "<!DOCTYPE html><html><head><title>Ohne</title></head><body><p>" +
                                 text + "</p></body></html>");
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    ASSERT_TRUE(TheFrame().Commands().Execute(461));
    // On GTK the native backend is the WebKitWebView, handed out as an untyped pointer.
    auto* view = static_cast<WebKitWebView*>(TheBrowser().View()->GetNativeBackend());
    gui::ScreenColours colours;
    EXPECT_TRUE(WaitFor([&] {
        // The colours are taken again on each turn, as the page is repainted some time after the
        // command; the last values remain for the failure message.
        colours = gui::ColoursOfPage(view);
        return colours.ground < 0.05 && colours.text > colours.ground && colours.Contrast() >= 7.0;
    })) << colours.ground
        << " " << colours.text;
    const std::string pdf = dir.Path() + "dunkel.pdf";
    TheBrowser().SetPrintOutputFile(pdf);
    Click(240);
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == 1; }));
    // No dark ground painted on the paper.
    EXPECT_EQ(PdfContent(testing::TempDir::Read(pdf)).find("0.0705882 0.0705882 0.0705882 rg"),
              std::string::npos);
    ASSERT_TRUE(TheFrame().Commands().Execute(462));
}

TEST_F(Frame, PrintingWithAndWithoutBackgrounds) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    const std::string withBg = dir.Path() + "mit.pdf", withoutBg = dir.Path() + "ohne.pdf";
    TheBrowser().SetPrintOutputFile(withoutBg);
    // This command leaves the background setting as it is, so it has to run before command 240,
    // after which the setting stays on, as the preview below shows.
    Click(57607);  // Ctrl+P's command: no background change
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == 1; }));
    TheBrowser().SetPrintOutputFile(withBg);
    Click(240);
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == 2; }));
    // The page's red background, not painted over in white.
    auto redShows = [](const std::string& content) {
        // The first red fill must exist and no white fill may follow it anywhere, since later
        // drawing covers earlier drawing in a PDF.
        const size_t red = content.find("1 0 0 rg");
        return red != std::string::npos && content.find("1 1 1 rg", red) == std::string::npos;
    };
    const std::string without = PdfContent(testing::TempDir::Read(withoutBg));
    const std::string with = PdfContent(testing::TempDir::Read(withBg));
    EXPECT_TRUE(redShows(with));
    EXPECT_FALSE(redShows(without));
    // BT opens a text object in a PDF, so the missing red is not due to an empty page.
    EXPECT_NE(without.find("BT"), std::string::npos);  // the page's text is there
    // The preview shows what the content frame prints, now with backgrounds.
    const std::string preview = dir.Path() + "vorschau.pdf";
    TheBrowser().SetPrintOutputFile(preview);
    Click(410);
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == 3; }));
    EXPECT_TRUE(redShows(PdfContent(testing::TempDir::Read(preview))));
    RegistryStore registry(dir.Path() + "config/Velmora/registry.ini");
    EXPECT_EQ(registry.GetValue(kPageSetupKey, kPrintBackgroundValue), "yes");
    TheFrame().Destroy();
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    // The value is gone once the window has closed: the choice of backgrounds lasts for the run of
    // the program and the next start begins without it.
    EXPECT_EQ(registry.GetValue(kPageSetupKey, kPrintBackgroundValue), "");
}

TEST_F(Frame, APreviewWithoutAViewerSaysSoAndItsFileGoesAtTheEnd) {
    // Stands for a system on which nothing opens a PDF: it notes the document it is asked to open
    // and reports failure.
    testing::FakeLauncher noViewer;
    noViewer.result = false;
    // Set before Start so that the program works with this launcher. It is a local object, which
    // is why the pointer is cleared at the end of the test.
    launcher = &noViewer;
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    wxString seen;
    struct Seen : wxModalExpectation {
        wxString* seen;
        explicit Seen(wxString* s) : seen(s) {}
        // Invoke is const, so what the box showed leaves through the pointer. wxID_NONE tells the
        // test hook that this is not the dialog it waits for.
        int Invoke(wxDialog* dialog) const override {
            auto* box = dynamic_cast<wxMessageDialog*>(dialog);
            if (!box) return wxID_NONE;
            *seen = box->GetTitle() + "|" + box->GetMessage();
            return wxID_OK;
        }
        wxString GetDefaultDescription() const override { return "message box"; }
    };
    wxTEST_DIALOG(
        {
            Click(410);
            ASSERT_TRUE(WaitFor([&] { return !seen.empty(); }));
        },
        Seen(&seen));
    EXPECT_EQ(seen,
              wxString::FromUTF8(
                  "Fehler|Keine Anwendung zum Anzeigen der Druckvorschau gefunden. Installieren "
                  "Sie ein Programm zum Anzeigen von PDF-Dateien, oder drucken Sie die Seite "
                  "mit \u201EIn Datei drucken\u201C in eine PDF-Datei."));
    ASSERT_EQ(noViewer.documents.size(), 1u);
    const std::string pdf = noViewer.documents[0];
    EXPECT_TRUE(EndsWith(pdf, ".pdf")) << pdf;
    // The file outlives the failed launch and is removed when the window goes, as the check after
    // Destroy shows.
    EXPECT_TRUE(std::filesystem::exists(pdf));
    TheFrame().Destroy();
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    launcher = nullptr;
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// The dialog of the toolkit on the screen, if any.
GtkDialog* ShownDialog() {
    // The list belongs to the caller, the windows in it do not: only the list is freed, and the
    // pointer returned stays the toolkit's. Dialogs that exist but are not mapped are passed over.
    GList* windows = gtk_window_list_toplevels();
    GtkDialog* shown = nullptr;
    for (GList* l = windows; l; l = l->next)
        if (GTK_IS_DIALOG(l->data) && gtk_widget_get_mapped(GTK_WIDGET(l->data)))
            shown = GTK_DIALOG(l->data);
    g_list_free(windows);
    return shown;
}

// Sends a signal to this process once a dialog of the toolkit is on the
// screen; a dialog still there 5 s later is cancelled here (the test fails
// instead of waiting for good).
struct SignalWhenShown {
    int signal;
    bool sent = false;
    bool forced = false;
    // Runs from a timer, which also fires inside the loop that a dialog runs for itself. While no
    // dialog is mapped it asks to be called again; once it has sent the signal it removes itself.
    static gboolean Poll(gpointer self) {
        auto* s = static_cast<SignalWhenShown*>(self);
        if (!ShownDialog()) return G_SOURCE_CONTINUE;
        s->sent = true;
        // These signals end a process by default; the test goes on only because the program
        // handles them.
        raise(s->signal);
        g_timeout_add(5000, Force, self);
        return G_SOURCE_REMOVE;
    }
    static gboolean Force(gpointer self) {
        if (GtkDialog* dialog = ShownDialog()) {
            // Records that the dialog was closed from here, so that the test can tell this from a
            // dialog closed by the signal.
            static_cast<SignalWhenShown*>(self)->forced = true;
            gtk_dialog_response(dialog, GTK_RESPONSE_CANCEL);
        }
        return G_SOURCE_REMOVE;
    }
};

// The end of the session ends the print dialog and the page setup, which run
// loops of their own, and then the window.
TEST_F(Frame, TheSessionEndingEndsThePrintDialogAndThePageSetup) {
    struct Case {
        int command;
        int signal;
    } cases[] = {
        {cmd::kFilePrint, SIGTERM}, {cmd::kPageSetup, SIGHUP}, {cmd::kPrintWithBackground, SIGINT}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Start(""));
        ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
        SignalWhenShown when{c.signal};
        // Has to be started before the click: the dialog runs its own loop inside Click, and
        // nothing after it executes until the dialog is gone.
        const guint poll = g_timeout_add(20, SignalWhenShown::Poll, &when);
        Click(c.command);
        const bool ended = WaitFor([] { return theApp->MainWindow() == nullptr; },
                                   std::chrono::milliseconds(8000));
        // After sending, Poll has already removed its own source, and removing an id that no
        // longer exists would draw a GLib warning.
        if (!when.sent) g_source_remove(poll);
        EXPECT_TRUE(when.sent) << c.command;
        EXPECT_FALSE(when.forced) << c.command;
        EXPECT_TRUE(ended) << c.command;
        // With the old window still there the next case could not start cleanly, so the remaining
        // ones are given up.
        if (!ended) return;
        for (int i = 0; i < 20 && ShownDialog(); ++i) Pump();
        EXPECT_EQ(ShownDialog(), nullptr) << c.command;
        for (int i = 0; i < 20; ++i) Pump();
    }
}

}  // namespace
}  // namespace tarvik
