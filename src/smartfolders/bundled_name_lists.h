// The bundled given-name, surname and common-word lists (resources/names/), compiled into the program:
// one word a line, lower case without diacritics, sorted by byte value.
#pragma once

#include <string_view>

namespace corvane {

std::string_view bundledGivenNames();
std::string_view bundledSurnames();
std::string_view bundledCommonWords();

}  // namespace corvane
