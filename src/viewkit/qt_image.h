// Turns an ImageRef (a named asset of the application or pixels) into a QIcon or QPixmap for the
// desktop's widgets; template images are drawn in the text colour of the palette they appear on.
#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <string>

#include "platform/image.h"

namespace corvane {

// The resource path of a named asset: ":/icons/<assetName>.svg".
QString assetResourcePath(const std::string& assetName);

// The icon of `image`, or a null icon when it is empty or names an asset the application lacks.
// A template image is drawn in the palette's text colour (highlighted text when selected).
QIcon iconForImage(const ImageRef& image, const QPalette& palette);
// Same, with the application's palette.
QIcon iconForImage(const ImageRef& image);

// The image drawn at `size` (its point size, else its natural size, when `size` is empty); a null
// pixmap when there is nothing to draw.
QPixmap pixmapForImage(const ImageRef& image, QSize size, const QPalette& palette);

}  // namespace corvane
