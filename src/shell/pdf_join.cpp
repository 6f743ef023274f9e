/*
 * Joins several PDF files into one by drawing each source page onto a cairo PDF surface, with a
 * page count at the foot. JoinPdfs opens all sources before it writes, because the footer needs
 * the total and an unreadable source then ends the join before any file is made. The output grows
 * in a temporary file that takes the target's name by rename as the last step, so a stop or a
 * reported error leaves an existing target as it was.
 */
#include "shell/pdf_join.h"

#include <cairo-pdf.h>
#include <poppler.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

namespace tarvik {
namespace {

constexpr double kFooterPoints = 9;
constexpr double kFooterFromBottom = 18;  // points from the paper's edge to the text's base

// Drops the one GObject reference the unique_ptr holds, so early returns leak neither documents
// nor pages.
struct ObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Document = std::unique_ptr<PopplerDocument, ObjectUnref>;

// Takes over the error and frees it, so the caller must not use it afterwards; a null error yields
// the general text.
std::string OpenError(const std::string& path, GError* error) {
    std::string message = path + ": " + (error ? error->message : "kein PDF");
    if (error) g_error_free(error);
    return message;
}

// Centres the line by its advance width: on a page 595 points wide, a text of 60 starts at 267.5.
// Cairo's y grows downwards, so a height of 842 puts the base at 824.
void DrawFooter(cairo_t* cr, double width, double height, int page, int pages) {
    const std::string text = "Seite " + std::to_string(page) + " von " + std::to_string(pages);
    cairo_save(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, kFooterPoints);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_move_to(cr, (width - extents.x_advance) / 2, height - kFooterFromBottom);
    cairo_show_text(cr, text.c_str());
    cairo_restore(cr);
}

}  // namespace

std::string JoinPdfs(const std::vector<PdfPart>& parts, const std::string& target,
                     const std::function<bool(size_t page, size_t pages)>& keepGoing) {
    std::vector<Document> documents;
    int pages = 0;
    for (const PdfPart& part : parts) {
        GError* error = nullptr;
        gchar* uri = g_filename_to_uri(part.path.c_str(), nullptr, &error);
        if (!uri) return OpenError(part.path, error);
        Document document(poppler_document_new_from_file(uri, nullptr, &error));
        g_free(uri);
        // Every failure returns here, so documents[i] always belongs to parts[i]; the titles below
        // rely on that.
        if (!document) return OpenError(part.path, error);
        pages += poppler_document_get_n_pages(document.get());
        documents.push_back(std::move(document));
    }
    if (pages == 0) return target + ": keine Seiten zu schreiben";

    // Beside the target, so that the rename replaces it in one step.
    std::string temporary = target + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) return target + ": die Datei kann nicht angelegt werden";
    // Readable as any file the reader makes, not only as a temporary one.
    const mode_t mask = umask(0);
    umask(mask);
    // mkstemp creates the file with mode 0600. The mask can only be read by setting it, hence the
    // two umask calls; a mask of 022 gives 0644.
    fchmod(fd, 0666 & ~mask);
    close(fd);
    cairo_surface_t* surface = cairo_pdf_surface_create(temporary.c_str(), 595, 842);
    cairo_t* cr = cairo_create(surface);
    int page = 0;
    bool stopped = false;
    for (size_t i = 0; i < documents.size() && !stopped; ++i) {
        PopplerDocument* document = documents[i].get();
        const int count = poppler_document_get_n_pages(document);
        for (int k = 0; k < count; ++k) {
            // Receives the number of pages already finished, so the first call passes 0.
            if (keepGoing && !keepGoing(page, pages)) {
                stopped = true;
                break;
            }
            std::unique_ptr<PopplerPage, ObjectUnref> source(
                poppler_document_get_page(document, k));
            double width = 595, height = 842;
            if (source) poppler_page_get_size(source.get(), &width, &height);
            // The size must be set before anything is drawn on the page; a page that cannot be
            // loaded stays blank at 595 by 842 and still counts.
            cairo_pdf_surface_set_size(surface, width, height);
            ++page;
            if (k == 0 && !parts[i].title.empty()) {
                // Outline links count from 1, so page is raised before this. A part without pages
                // gets no entry.
                const std::string link = "page=" + std::to_string(page);
                cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT,
                                              parts[i].title.c_str(), link.c_str(),
                                              CAIRO_PDF_OUTLINE_FLAG_OPEN);
            }
            if (source) {
                cairo_save(cr);
                poppler_page_render_for_printing(source.get(), cr);
                cairo_restore(cr);
            }
            DrawFooter(cr, width, height, page, pages);
            cairo_show_page(cr);
        }
    }
    cairo_destroy(cr);
    // Finishing writes out what is still held back, so the status is read only after it.
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (stopped) {
        std::remove(temporary.c_str());
        return "";
    }
    if (status != CAIRO_STATUS_SUCCESS) {
        std::remove(temporary.c_str());
        return target + ": " + cairo_status_to_string(status);
    }
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return target + ": die Datei kann nicht ersetzt werden";
    }
    return "";
}

}  // namespace tarvik
