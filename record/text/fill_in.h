// Text with numbers and words put into it: "from {} to {}" with its values, so that a help line
// or a message names every fact from the constant or table that holds it, and the sentence
// itself stays one piece of text.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// pattern with each "{}" replaced by the next of values, in order; a "{}" beyond them stays.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string> values);
