// A sheet's title as it is set: its text checked, and broken into the few lines that fit a width.
#pragma once

#include <cairo.h>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int largestTitleLines = 3;  // more would crowd the frames off the page

// What is wrong with the title's text, empty when nothing is: it must be UTF-8 and hold no
// control character but the line break.
std::string titleTextProblem(std::string_view title);

// The title broken at its line breaks and, within each, between words (inside a word only where
// one word alone is wider), so that every line is at most width wide in cr's font. False with
// error set when that takes more than largestTitleLines lines.
bool breakTitle(cairo_t* cr, std::string_view title, double width, std::vector<std::string>& lines,
                std::string& error);
