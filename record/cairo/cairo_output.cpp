// Cairo writes through a callback, so the pages go into the recorder's own temporary file and
// appear under their name only when complete, like every other output. Cairo does not stop at
// an error: a context in error draws nothing from then on, so a page is judged by its statuses.
#include "record/cairo/cairo_output.h"
#include "platform/messages.h"
#include "record/text/fill_in.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "record/recording/stop_request.h"

namespace {

constexpr const char* fontFamily = "DejaVu Sans";
// The file the build was configured with (SEILWELLE_LABEL_FONT, by default where Debian's
// fonts-dejavu-core puts it). Read with FreeType straight from there rather than looked up
// through fontconfig, whose configuration parser leaks a little on every start.
constexpr const char* fontPath = SEILWELLE_LABEL_FONT;

const cairo_user_data_key_t faceKey = {};

void releaseFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

// One FreeType library for the process, as cairo keeps its font caches for the process too.
FT_Library freeType() {
    static FT_Library library = nullptr;
    if (!library && FT_Init_FreeType(&library) != 0) library = nullptr;
    return library;
}

// A write refused makes cairo stop encoding, so a stop asked for meanwhile ends it within a chunk.
cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    if (stopRequested()) return CAIRO_STATUS_WRITE_ERROR;
    auto* file = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

cairo_font_face_t* labelFont(std::string& error) {
    FT_Face face = nullptr;
    if (!freeType() || FT_New_Face(freeType(), fontPath, 0, &face) != 0) {
        error = fillIn(translated("cannot read the font {} at {} (Debian package fonts-dejavu-core)"),
                       {fontFamily, fontPath});
        return nullptr;
    }
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo may keep the font after its last user lets go; the face goes with it.
    if (cairo_font_face_status(font) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(font, &faceKey, face, releaseFace) != CAIRO_STATUS_SUCCESS) {
        error = fillIn(translated("cannot use the font {}: {}"),
                       {fontFamily, cairo_status_to_string(cairo_font_face_status(font))});
        cairo_font_face_destroy(font);
        FT_Done_Face(face);
        return nullptr;
    }
    return font;
}

cairo_surface_t* newSurface(PageFormat format, std::FILE* file, double width, double height) {
    switch (format) {
    case PageFormat::svg:
        return cairo_svg_surface_create_for_stream(writeToFile, file, width, height);
    case PageFormat::pdf: {
        cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeToFile, file, width, height);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "seilwelle-record");
        return surface;
    }
    case PageFormat::png:
        return cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
    }
    return nullptr;
}

// The first status of the drawing that is not success, the context's before the font's before
// the surface's, since a failure in one shows up in those after it too.
cairo_status_t firstFailure(const CairoPage& page) {
    for (const cairo_status_t status : {cairo_status(page.cr), cairo_font_face_status(page.font),
                                        cairo_surface_status(page.surface)})
        if (status != CAIRO_STATUS_SUCCESS) return status;
    return CAIRO_STATUS_SUCCESS;
}

PageOutcome failed(cairo_status_t status, std::string& error) {
    error = fillIn(translated("drawing failed: {}"), {cairo_status_to_string(status)});
    return status == CAIRO_STATUS_WRITE_ERROR ? PageOutcome::writeFailed : PageOutcome::drawingFailed;
}

void releasePage(CairoPage& page) {
    cairo_destroy(page.cr);
    cairo_surface_destroy(page.surface);
    if (page.font) cairo_font_face_destroy(page.font);
    page.cr = nullptr;
    page.surface = nullptr;
    page.font = nullptr;
}

}  // namespace

PageOutcome openPage(CairoPage& page, PageFormat format, std::FILE* file, double width, double height,
                     std::string& error) {
    page = {format, file, nullptr, nullptr, labelFont(error)};
    if (!page.font) return PageOutcome::drawingFailed;
    page.surface = newSurface(format, file, width, height);
    page.cr = cairo_create(page.surface);
    cairo_set_font_face(page.cr, page.font);
    const cairo_status_t status = firstFailure(page);
    if (status == CAIRO_STATUS_SUCCESS) return PageOutcome::written;
    releasePage(page);
    return failed(status, error);
}

PageOutcome closePage(CairoPage& page, std::string& error) {
    cairo_surface_flush(page.surface);
    cairo_status_t status = firstFailure(page);
    if (status == CAIRO_STATUS_SUCCESS && page.format == PageFormat::png)
        status = cairo_surface_write_to_png_stream(page.surface, writeToFile, page.file);
    cairo_surface_finish(page.surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(page.surface);
    releasePage(page);
    return status == CAIRO_STATUS_SUCCESS ? PageOutcome::written : failed(status, error);
}

cairo_t* measuringContext(std::string& error) {
    cairo_font_face_t* font = labelFont(error);
    if (!font) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(surface);
    cairo_surface_destroy(surface);  // the context keeps it
    cairo_set_font_face(cr, font);
    cairo_font_face_destroy(font);
    if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) return cr;
    error = fillIn(translated("cannot measure text: {}"), {cairo_status_to_string(cairo_status(cr))});
    cairo_destroy(cr);
    return nullptr;
}

void setColour(cairo_t* cr, Colour colour) {
    cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
}

void showText(cairo_t* cr, double x, double y, TextAnchor anchor, const std::string& utf8) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    const double width = extents.x_advance;
    const double left = anchor == TextAnchor::left ? x : anchor == TextAnchor::centre ? x - width / 2 : x - width;
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, utf8.c_str());
}
