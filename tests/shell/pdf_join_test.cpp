/*
 * Tests JoinPdfs on real files: cairo writes small PDFs, the join runs on them, and poppler reads
 * the result back as page texts and outline entries. The fixture gives each test a fresh temporary
 * directory with a one-page and a two-page PDF and removes it afterwards. One test follows a join
 * that succeeds; the other stops one, feeds it a broken part and then no parts at all, each time
 * over an existing target. Both end by listing the directory, so a stray file fails the test.
 */
#include "shell/pdf_join.h"

#include <cairo-pdf.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <poppler.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// A PDF of these pages, each with its text in a real font.
void WritePdf(const std::string& path, const std::vector<std::string>& texts) {
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 300, 400);
    cairo_t* cr = cairo_create(surface);
    for (const std::string& text : texts) {
        cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, 14);
        cairo_move_to(cr, 30, 60);
        cairo_show_text(cr, text.c_str());
        cairo_show_page(cr);
    }
    // The surface writes the end of the PDF when its last reference goes, and the context holds
    // one, so both must be destroyed before the file can be read.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

struct Read {
    std::vector<std::string> pageTexts;
    std::vector<std::pair<std::string, int>> outline;  // title, 1-based page
};

// A file that poppler cannot open gives an empty Read, so callers assert the number of pages
// before they index into pageTexts.
Read ReadPdf(const std::string& path) {
    Read read;
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, nullptr);
    g_free(uri);
    if (!document) return read;
    for (int i = 0; i < poppler_document_get_n_pages(document); ++i) {
        PopplerPage* page = poppler_document_get_page(document, i);
        gchar* text = poppler_page_get_text(page);
        read.pageTexts.push_back(text ? text : "");
        g_free(text);
        g_object_unref(page);
    }
    // The iterator is null for a document without an outline and otherwise already stands on the
    // first entry, hence do-while. Only the top level is walked; nested entries would not appear.
    if (PopplerIndexIter* iter = poppler_index_iter_new(document)) {
        do {
            PopplerAction* action = poppler_index_iter_get_action(iter);
            // Pages count from 1, so an entry that leads to no page keeps 0 and cannot match an
            // expected bookmark.
            int pageNumber = 0;
            if (action->type == POPPLER_ACTION_GOTO_DEST) {
                PopplerDest* dest = action->goto_dest.dest;
                // A named destination carries no page itself and is looked up in the document. The
                // lookup returns a new object to be freed here, while dest belongs to the action.
                if (dest->type == POPPLER_DEST_NAMED) {
                    PopplerDest* found = poppler_document_find_dest(document, dest->named_dest);
                    if (found) pageNumber = found->page_num;
                    poppler_dest_free(found);
                } else {
                    pageNumber = dest->page_num;
                }
            }
            read.outline.emplace_back(action->any.title ? action->any.title : "", pageNumber);
            poppler_action_free(action);
        } while (poppler_index_iter_next(iter));
        poppler_index_iter_free(iter);
    }
    g_object_unref(document);
    return read;
}

// The font caches that cairo and fontconfig keep for the process, released
// at its end so that the leak checker sees only what the join leaks.
class FontCaches : public ::testing::Environment {
  public:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};
// Initialising this constant registers the environment before the tests run. Googletest owns the
// object and deletes it, so nothing here may.
const auto* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCaches);

class PdfJoin : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and pattern holds the
        // real name afterwards.
        std::string pattern = (fs::temp_directory_path() / "pdf-join-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        WritePdf(dir + "/a.pdf", {"Alpha eins"});
        WritePdf(dir + "/b.pdf", {"Beta eins", "Beta zwei"});
    }
    void TearDown() override { fs::remove_all(dir); }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified. Sorting is by byte, which puts "Kapitel.pdf" before
        // "a.pdf".
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string dir;
};

TEST_F(PdfJoin, PagesInOrderWithBookmarksAndPageNumbers) {
    const std::string target = dir + "/Kapitel.pdf";
    std::vector<size_t> asked;
    ASSERT_EQ(JoinPdfs({{dir + "/a.pdf", "Erste Hilfe"}, {dir + "/b.pdf", "Br\xC3\xA4nde"}}, target,
                       [&](size_t page, size_t pages) {
                           EXPECT_EQ(pages, 3u);
                           asked.push_back(page);
                           return true;
                       }),
              "");
    EXPECT_EQ(asked, (std::vector<size_t>{0, 1, 2}));
    const Read read = ReadPdf(target);
    ASSERT_EQ(read.pageTexts.size(), 3u);
    const char* bodies[] = {"Alpha eins", "Beta eins", "Beta zwei"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(read.pageTexts[i].find(bodies[i]), std::string::npos) << read.pageTexts[i];
        const std::string number = "Seite " + std::to_string(i + 1) + " von 3";
        EXPECT_NE(read.pageTexts[i].find(number), std::string::npos) << read.pageTexts[i];
    }
    // The second part starts on page 2 because the first has a single page.
    EXPECT_EQ(read.outline,
              (std::vector<std::pair<std::string, int>>{{"Erste Hilfe", 1}, {"Br\xC3\xA4nde", 2}}));
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // target must have mode 0644.
    const mode_t mask = umask(022);
    umask(mask);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms(0666 & ~mask))
        << "as the reader's other files";
    // The temporary file beside the target is gone.
    EXPECT_EQ(Files(), (std::vector<std::string>{"Kapitel.pdf", "a.pdf", "b.pdf"}));
}

// A stop, a part that is no PDF: no file, the old one untouched, no leftovers.
TEST_F(PdfJoin, StoppedOrFailedLeavesTheTargetAlone) {
    const std::string target = dir + "/Kapitel.pdf";
    WritePdf(target, {"Alt"});
    // The callback agrees to pages 0 and 1 and refuses 2, the last. A stop returns the same empty
    // string as success, so only the target's content tells them apart.
    EXPECT_EQ(JoinPdfs({{dir + "/a.pdf", "A"}, {dir + "/b.pdf", "B"}}, target,
                       [](size_t page, size_t) { return page < 2; }),
              "");
    { std::ofstream(dir + "/kaputt.pdf") << "kein PDF"; }
    const std::string error = JoinPdfs({{dir + "/a.pdf", "A"}, {dir + "/kaputt.pdf", "K"}}, target);
    EXPECT_NE(error.find(dir + "/kaputt.pdf"), std::string::npos) << error;
    EXPECT_NE(JoinPdfs({}, target), "");
    const Read read = ReadPdf(target);
    ASSERT_EQ(read.pageTexts.size(), 1u);
    EXPECT_NE(read.pageTexts[0].find("Alt"), std::string::npos);
    EXPECT_EQ(Files(), (std::vector<std::string>{"Kapitel.pdf", "a.pdf", "b.pdf", "kaputt.pdf"}));
}

}  // namespace
}  // namespace tarvik
