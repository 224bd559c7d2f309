// The edited image as PNG data, the one format the image editor makes.
#pragma once

#include <QImage>
#include <optional>

#include "base/bytes.h"

namespace corvane {

// Nothing when the image is null or cannot be encoded.
std::optional<Bytes> pngData(const QImage& image);

}  // namespace corvane
