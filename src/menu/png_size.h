// The pixel size of a PNG read from its header alone, so that a title can show an image's size
// without decoding it.
#pragma once

#include <optional>

#include "base/bytes.h"

namespace corvane {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Nothing when the data does not start with a PNG signature and a well-formed header chunk.
std::optional<PixelSize> pngPixelSize(ByteView png);

}  // namespace corvane
