// Cairo writes through a callback, so the pages go into the recorder's own temporary file and
// appear under their name only when complete, like every other output. Cairo does not stop at
// an error: a context in error draws nothing from then on, so a page is judged by its statuses.
#include "record/cairo/cairo_output.h"
#include "platform/messages.h"
#include "record/text/fill_in.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ctime>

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

// Enough for a PDF's end from its catalogue on: the cross-reference of a few thousand objects.
constexpr std::size_t heldPdfBytes = 64 * 1024;

// Writes all but the last heldPdfBytes or more, so that the catalogue cairo writes last can still
// be given its language: what is held first, then as much of data as goes too, so that a large
// piece is never copied whole.
cairo_status_t writeHeldBack(void* closure, const unsigned char* data, unsigned int length) {
    if (stopRequested()) return CAIRO_STATUS_WRITE_ERROR;
    CairoPage& page = *static_cast<CairoPage*>(closure);
    const char* bytes = reinterpret_cast<const char*>(data);
    const std::size_t total = page.held.size() + length;
    if (total < 2 * heldPdfBytes) {
        page.held.append(bytes, length);
        return CAIRO_STATUS_SUCCESS;
    }
    const std::size_t out = total - heldPdfBytes;
    const std::size_t outOfHeld = std::min(out, page.held.size());
    const std::size_t outOfData = out - outOfHeld;
    if (std::fwrite(page.held.data(), 1, outOfHeld, page.file) != outOfHeld ||
        std::fwrite(bytes, 1, outOfData, page.file) != outOfData)
        return CAIRO_STATUS_WRITE_ERROR;
    page.held.erase(0, outOfHeld);
    page.held.append(bytes + outOfData, length - outOfData);
    page.heldFrom += static_cast<long long>(out);
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t writeHeldEnd(CairoPage& page) {
    addPdfLanguage(page.held, page.heldFrom, pageLanguage);
    return writeToFile(page.file, reinterpret_cast<const unsigned char*>(page.held.data()),
                       static_cast<unsigned int>(page.held.size()));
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

// Cairo writes the moment the page is finished as its creation date unless it is given one.
cairo_surface_t* newPdfSurface(CairoPage& page, double width, double height, const std::string& title,
                               const std::string& date) {
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(writeHeldBack, &page, width, height);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "seilwelle-record");
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    if (!date.empty()) {
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_MOD_DATE, date.c_str());
    }
    return surface;
}

cairo_surface_t* newSurface(CairoPage& page, double width, double height, const std::string& title,
                            const std::string& date) {
    switch (page.format) {
    case PageFormat::svg:
        return cairo_svg_surface_create_for_stream(writeToFile, page.file, width, height);
    case PageFormat::pdf:
        return newPdfSurface(page, width, height, title, date);
    case PageFormat::png:
        return cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(width), static_cast<int>(height));
    }
    return nullptr;
}

// The last second of 9999: a PDF date has four digits for the year.
constexpr long long lastSourceSecond = 253402300799;

// Where the last object before the cross-reference at xrefAt starts in text; npos where no object
// ends right there, or where it may start before text does.
std::size_t lastObjectAt(std::string_view text, std::size_t xrefAt) {
    constexpr std::string_view objectEnd = "endobj\n";
    if (xrefAt <= objectEnd.size() || text.substr(xrefAt - objectEnd.size(), objectEnd.size()) != objectEnd)
        return std::string_view::npos;
    const std::size_t previousEnd = text.rfind(objectEnd, xrefAt - objectEnd.size() - 1);
    return previousEnd == std::string_view::npos ? previousEnd : previousEnd + objectEnd.size();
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
    page.held = {};
}

}  // namespace

bool sourceDate(std::string& date, std::string& error) {
    date.clear();
    const char* set = std::getenv("SOURCE_DATE_EPOCH");
    const std::string_view value = set ? set : "";
    if (value.empty()) return true;
    long long seconds = 0;
    const auto [end, failure] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (value[0] < '0' || value[0] > '9' || failure != std::errc{} || end != value.data() + value.size() ||
        seconds > lastSourceSecond) {
        error = fillIn(translated("SOURCE_DATE_EPOCH is '{}', not whole seconds from 0 (1970) to {} (the end of 9999)"),
                       {std::string(value), std::to_string(lastSourceSecond)});
        return false;
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    date = text;
    return true;
}

// Cairo 1.16 has no way to name a document's language. It writes the catalogue as the last object,
// right before the cross-reference: "/Lang" added inside it moves nothing but the cross-reference,
// whose offset the trailer's startxref then gives anew. Every object's offset stays as it was.
bool addPdfLanguage(std::string& tail, long long start, std::string_view language) {
    constexpr std::string_view catalogue = "<< /Type /Catalog\n";
    constexpr std::string_view startxref = "startxref\n";
    const std::size_t startxrefAt = tail.rfind(startxref);
    if (startxrefAt == std::string::npos) return false;
    const std::size_t numberAt = startxrefAt + startxref.size();
    const std::size_t numberEnd = tail.find('\n', numberAt);
    long long xref = 0;
    const auto [end, failure] = std::from_chars(tail.data() + numberAt, tail.data() + std::min(numberEnd, tail.size()), xref);
    if (numberEnd == std::string::npos || failure != std::errc{} || end != tail.data() + numberEnd || xref < start ||
        xref - start >= static_cast<long long>(tail.size()))
        return false;
    const auto xrefAt = static_cast<std::size_t>(xref - start);
    if (tail.compare(xrefAt, 5, "xref\n") != 0) return false;
    // "17 0 obj", then the catalogue's dictionary.
    const std::size_t object = lastObjectAt(tail, xrefAt);
    const std::size_t header = object == std::string::npos ? object : tail.find('\n', object);
    const std::size_t catalogueAt = header == std::string::npos ? header : header + 1;
    if (catalogueAt == std::string::npos || header < object + 6 || tail.compare(header - 6, 6, " 0 obj") != 0 ||
        tail.compare(catalogueAt, catalogue.size(), catalogue) != 0)
        return false;
    const std::string entry = "   /Lang (" + std::string(language) + ")\n";
    tail.insert(catalogueAt + catalogue.size(), entry);
    tail.replace(numberAt + entry.size(), numberEnd - numberAt, std::to_string(xref + static_cast<long long>(entry.size())));
    return true;
}

PageOutcome openPage(CairoPage& page, PageFormat format, std::FILE* file, double width, double height,
                     const std::string& title, std::string& error) {
    std::string date;
    if (!sourceDate(date, error)) return PageOutcome::drawingFailed;
    page = {format, file, nullptr, nullptr, labelFont(error), {}, 0};
    if (!page.font) return PageOutcome::drawingFailed;
    page.surface = newSurface(page, width, height, title, date);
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
    if (status == CAIRO_STATUS_SUCCESS && page.format == PageFormat::pdf) status = writeHeldEnd(page);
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
