// What the programs say to their user (help, errors) in the user's language: German from the
// catalogue po/de.po where the locale is German, the English written in the code otherwise.
#pragma once

#include <string>
#include <string_view>

// Marks English text kept for later (in a table, a constant) for the catalogue; translated()
// looks it up where it is shown.
#define N_(text) text

// Takes the language of messages from the locale (LANG, LC_MESSAGES, LC_ALL, LANGUAGE) and finds
// the catalogue where the install layout puts it, in share/locale beside the executable's bin
// folder. Only the language of messages: numbers are still read and written with a decimal point.
// Each program's main calls it once, before its first message; without it every text stays English.
void openMessageCatalogue();

// text in the user's language: the catalogue's translation, or text itself where there is none.
const char* translated(const char* text);

// text translated, with its one "{}" replaced by value wherever the translation put it; for the
// platform's and the image output's messages, which each name one thing.
std::string translatedWith(const char* text, std::string_view value);
