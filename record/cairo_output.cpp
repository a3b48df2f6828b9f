// Cairo writes through a callback, so the pages go into the recorder's own temporary file and
// appear under their name only when complete, like every other output.
#include "record/cairo_output.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <ft2build.h>
#include FT_FREETYPE_H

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

cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* file = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

}  // namespace

cairo_surface_t* beginPage(PageFormat format, std::FILE* file, double width, double height) {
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

bool finishPage(cairo_surface_t* surface, PageFormat format, std::FILE* file, std::string& error) {
    cairo_surface_flush(surface);
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS && format == PageFormat::png)
        status = cairo_surface_write_to_png_stream(surface, writeToFile, file);
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status == CAIRO_STATUS_SUCCESS) return true;
    error = std::string("drawing failed: ") + cairo_status_to_string(status);
    return false;
}

cairo_font_face_t* labelFont(std::string& error) {
    FT_Face face = nullptr;
    if (!freeType() || FT_New_Face(freeType(), fontPath, 0, &face) != 0) {
        error = std::string("cannot read the font ") + fontFamily + " at " + fontPath +
                " (Debian package fonts-dejavu-core)";
        return nullptr;
    }
    cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Cairo may keep the font after its last user lets go; the face goes with it.
    if (cairo_font_face_set_user_data(font, &faceKey, face, releaseFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(font);
        FT_Done_Face(face);
        error = "out of memory";
        return nullptr;
    }
    return font;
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
