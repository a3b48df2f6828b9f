// Cairo writes through a callback, so the pages go into the recorder's own temporary file and
// appear under their name only when complete, like every other output.
#include "tools/record/cairo_output.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <fontconfig/fontconfig.h>

namespace {

constexpr const char* fontFamily = "DejaVu Sans";
// Where Debian's fonts-dejavu-core puts it, for a fontconfig that does not know it.
constexpr const char* debianFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The closure is the FILE given to beginPage or finishPage. A short write is returned as an error
// status, which cairo passes on to finishPage's checks.
cairo_status_t writeToFile(void* closure, const unsigned char* data, unsigned int length) {
    auto* file = static_cast<std::FILE*>(closure);
    return std::fwrite(data, 1, length, file) == length ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// The file fontconfig would give for the family, if that file really is the family.
std::string fontconfigFile() {
    std::string path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(fontFamily));
    if (!pattern) return path;
    // Both substitutions must come before the match: first the configuration's rules, then
    // defaults for whatever the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    // FcFontMatch returns the closest font even when the family is missing, so the family name is
    // compared before the file is accepted. Otherwise path stays empty.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        std::string(reinterpret_cast<char*>(family)) == fontFamily)
        path = reinterpret_cast<char*>(file);
    // The strings belong to the match, so path has to take its copy before this.
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

bool readable(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file) std::fclose(file);
    return file != nullptr;
}

}  // namespace

// For SVG and PDF the sizes are points and cairo may write at any time until the surface is
// finished, so file must stay open until finishPage. For PNG they are pixels, cut to whole numbers
// (640.9 gives 640), and nothing is written before finishPage.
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

// Takes over the surface and destroys it on success and failure alike. The PNG is written before
// the finish, since a finished surface can no longer be used as a source. Finishing sends out the
// rest of an SVG or PDF, so the status is asked again afterwards; an earlier error is kept.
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

// Returns null with error set if neither fontconfig nor the fixed path yields the font; otherwise
// the caller owns the face.
cairo_font_face_t* labelFont(std::string& error) {
    std::string path = fontconfigFile();
    if (path.empty() && readable(debianFontPath)) path = debianFontPath;
    if (path.empty()) {
        error = std::string("the font ") + fontFamily + " is not installed (Debian package fonts-dejavu-core)";
        return nullptr;
    }
    // Naming the file and face index directly keeps cairo from matching again and ending up with
    // another font.
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, 0);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    return face;
}

// Cairo takes channels from 0 to 1: 0xFF8000 becomes 1.0, about 0.502 and 0. The top byte is
// ignored.
void setColour(cairo_t* cr, Colour colour) {
    cairo_set_source_rgb(cr, ((colour >> 16) & 0xFF) / 255.0, ((colour >> 8) & 0xFF) / 255.0, (colour & 0xFF) / 255.0);
}

// Uses the font and size already set on cr, with y as the baseline. The anchor works on the
// advance, not the inked width: at x = 100 with an advance of 40 the text starts at 100 for left,
// 80 for centre and 60 otherwise.
void showText(cairo_t* cr, double x, double y, TextAnchor anchor, const std::string& utf8) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, utf8.c_str(), &extents);
    const double width = extents.x_advance;
    const double left = anchor == TextAnchor::left ? x : anchor == TextAnchor::centre ? x - width / 2 : x - width;
    cairo_move_to(cr, left, y);
    cairo_show_text(cr, utf8.c_str());
}
