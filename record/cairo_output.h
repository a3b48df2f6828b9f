// What the diagram and sheet writers share around cairo: vector pages written into an open file,
// the label font, and colour words as cairo colours.
#pragma once

#include <cairo.h>
#include <cstdio>
#include <string>

#include "platform/screen.h"

enum class PageFormat { svg, pdf, png };

// A cairo surface of width x height units (points for PDF) that writes into file: SVG and PDF as
// drawn, PNG once finishPage is called.
cairo_surface_t* beginPage(PageFormat format, std::FILE* file, double width, double height);
// Writes out what is left, releases the surface and says whether cairo and the file succeeded.
bool finishPage(cairo_surface_t* surface, PageFormat format, std::FILE* file, std::string& error);

// DejaVu Sans from the file SEILWELLE_LABEL_FONT names; null with error set when it cannot be read.
cairo_font_face_t* labelFont(std::string& error);

void setColour(cairo_t* cr, Colour colour);
// Text with its left end, its centre or its right end at x, the baseline at y.
enum class TextAnchor { left, centre, right };
void showText(cairo_t* cr, double x, double y, TextAnchor anchor, const std::string& utf8);
