// The names of the appearance options in the settings pickers, from the text catalogue.
#pragma once

#include <string>

#include "preferences/appearance_options.h"

namespace corvane {

const std::string& title(HeroIconSetOption value);
const std::string& title(MenuBarIconOption value);

}  // namespace corvane
