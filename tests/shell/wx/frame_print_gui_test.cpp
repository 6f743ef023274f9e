// Printing and previews.
#include "frame_fixture.h"

namespace tarvik {
namespace {

std::string PdfContent(const std::string& pdf) {
    std::string out;
    for (size_t at = 0; (at = pdf.find("stream", at)) != std::string::npos;) {
        size_t begin = pdf.find('\n', at) + 1;
        size_t end = pdf.find("endstream", begin);
        if (end == std::string::npos) break;
        std::string buffer(1 << 22, '\0');
        uLongf size = buffer.size();
        if (uncompress(reinterpret_cast<Bytef*>(buffer.data()), &size,
                       reinterpret_cast<const Bytef*>(pdf.data() + begin), end - begin) == Z_OK)
            out += buffer.substr(0, size);
        at = end + 9;
    }
    return out;
}

TEST_F(Frame, PrintingWithAndWithoutBackgrounds) {
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    const std::string withBg = dir.Path() + "mit.pdf", withoutBg = dir.Path() + "ohne.pdf";
    TheBrowser().SetPrintOutputFile(withoutBg);
    Click(57607);  // Ctrl+P's command: no background change
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == 1; }));
    TheBrowser().SetPrintOutputFile(withBg);
    Click(240);
    ASSERT_TRUE(WaitFor([&] { return TheBrowser().PrintsFinished() == 2; }));
    // The page's red background, not painted over in white.
    auto redShows = [](const std::string& content) {
        const size_t red = content.find("1 0 0 rg");
        return red != std::string::npos && content.find("1 1 1 rg", red) == std::string::npos;
    };
    const std::string without = PdfContent(testing::TempDir::Read(withoutBg));
    const std::string with = PdfContent(testing::TempDir::Read(withBg));
    EXPECT_TRUE(redShows(with));
    EXPECT_FALSE(redShows(without));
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
    EXPECT_EQ(registry.GetValue(kPageSetupKey, kPrintBackgroundValue), "");
}

TEST_F(Frame, APreviewWithoutAViewerSaysSoAndItsFileGoesAtTheEnd) {
    testing::FakeLauncher noViewer;
    noViewer.result = false;
    launcher = &noViewer;
    ASSERT_TRUE(Start(""));
    ASSERT_TRUE(WaitForLoad("/daten/kap/a.htm"));
    wxString seen;
    struct Seen : wxModalExpectation {
        wxString* seen;
        explicit Seen(wxString* s) : seen(s) {}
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
    EXPECT_EQ(seen, "Fehler|Keine Anwendung zum Anzeigen der Druckvorschau gefunden");
    ASSERT_EQ(noViewer.documents.size(), 1u);
    const std::string pdf = noViewer.documents[0];
    EXPECT_TRUE(EndsWith(pdf, ".pdf")) << pdf;
    EXPECT_TRUE(std::filesystem::exists(pdf));
    TheFrame().Destroy();
    ASSERT_TRUE(WaitFor([] { return theApp->MainWindow() == nullptr; }));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    launcher = nullptr;
}

}  // namespace
}  // namespace tarvik
