// What the diagram and sheet writers share around cairo: vector pages written into an open file,
// the label font, every status of the drawing checked, and colour words as cairo colours.
#pragma once

#include <cairo.h>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "record/text/pass_word.h"

enum class PageFormat { svg, pdf, png };

// A4 in points, for the pages meant to be printed.
inline constexpr double a4LongSide = 841.89;
inline constexpr double a4ShortSide = 595.28;

// A page being drawn: the surface that writes into file, the context on it and the label font.
struct CairoPage {
    PageFormat format = PageFormat::png;
    std::FILE* file = nullptr;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    cairo_font_face_t* font = nullptr;
};

// How a page came out: written, refused by cairo (a drawing that cannot be made of what was
// asked), or lost on its way into the file.
enum class PageOutcome { written, drawingFailed, writeFailed };

// A surface of width x height units (points for PDF) writing into file, SVG and PDF as drawn and
// PNG once closed, with a context set to the label font (DejaVu Sans from the file
// SEILWELLE_LABEL_FONT names). On failure nothing is left open and error says why.
PageOutcome openPage(CairoPage& page, PageFormat format, std::FILE* file, double width, double height,
                     std::string& error);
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
