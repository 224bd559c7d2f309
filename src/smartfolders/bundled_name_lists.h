// The bundled given-name and surname lists (resources/names/), compiled into the program: one name a
// line, lower case without diacritics, sorted by byte value.
#pragma once

#include <string_view>

namespace corvane {

std::string_view bundledGivenNames();
std::string_view bundledSurnames();

}  // namespace corvane
