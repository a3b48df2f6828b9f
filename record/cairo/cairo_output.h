// What the diagram and sheet writers share around cairo: vector pages written into an open file,
// the label font, every status of the drawing checked, and colour words as cairo colours.
#pragma once

#include <cairo.h>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "record/layout/sheet_layout.h"  // A4's size
#include "record/text/pass_word.h"

enum class PageFormat { svg, pdf, png };


// A page being drawn: the surface that writes into file, the context on it and the label font.
struct CairoPage {
    PageFormat format = PageFormat::png;
    std::FILE* file = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    cairo_font_face_t* font = nullptr;
    std::string held;       // PDF only: the last bytes cairo wrote, kept back until the document's end
    long long heldFrom = 0;  // where held starts in the file
};

// The language of every text on the recorder's pages, as a PDF names it.
inline constexpr const char* pageLanguage = "de";

// How a page came out: written, refused by cairo (a drawing that cannot be made of what was
// asked), or lost on its way into the file.
enum class PageOutcome { written, drawingFailed, writeFailed };

// A surface of width x height units (points for PDF) writing into file, SVG and PDF as drawn and
// PNG once closed, with a context set to the label font (DejaVu Sans from the file
// SEILWELLE_LABEL_FONT names). A PDF carries title (UTF-8), pageLanguage and, where
// SOURCE_DATE_EPOCH is set, that time as its creation and modification date, so that the same
// recording gives the same bytes; a SOURCE_DATE_EPOCH that is not whole seconds from 1970 to the
// end of 9999 fails the page as a drawing that cannot be made. On failure nothing is left open and
// error says why. page stays where it is until closePage: cairo writes through it.
PageOutcome openPage(CairoPage& page, PageFormat format, std::FILE* file, double width, double height,
                     const std::string& title, std::string& error);
// The date SOURCE_DATE_EPOCH holds as cairo takes it, "2023-11-14T22:13:20Z"; empty when it is not
// set. False with error set when it is set to anything but whole seconds in the years 1970 to 9999.
bool sourceDate(std::string& date, std::string& error);
// The PDF's end, from its last object on, as cairo 1.16 writes it, with the language added to its
// catalogue; start is where tail begins in the file. False, tail as it was, where the end is not
// laid out as expected (a catalogue that is not the last object, a cross-reference elsewhere).
bool addPdfLanguage(std::string& tail, long long start, std::string_view language);
// Checks the context, the font and the surface, writes out what is left and releases all of it;
// an error in any of them, which leaves cairo drawing nothing more, fails the page.
PageOutcome closePage(CairoPage& page, std::string& error);

// A context for measuring text in the label font before there is a page; null with error set
// when it cannot be had. Released with cairo_destroy.
cairo_t* measuringContext(std::string& error);

void setColour(cairo_t* cr, Colour colour);
// Text with its left end, its centre or its right end at x, the baseline at y.
enum class TextAnchor { left, centre, right };
void showText(cairo_t* cr, double x, double y, TextAnchor anchor, const std::string& utf8);
