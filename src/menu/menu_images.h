// The 18 × 18 point images of menu rows: system symbols drawn as templates, and the one blank image
// that rows without a picture share so that their titles line up.
#pragma once

#include <string>

#include "platform/image.h"

namespace corvane {

inline constexpr double kMenuImageSize = 18;

// A symbol by name ("pin", "clock.fill"), sized 18 × 18 and tinted like the row's text.
ImageRef menuSymbol(const std::string& name);
// The shared transparent 18 × 18 image.
const ImageRef& blankMenuImage();

}  // namespace corvane
