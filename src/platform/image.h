// An image handed to the platform (status button, menu item): a named asset, or pixels.
#pragma once

#include <memory>
#include <string>

class QImage;

namespace corvane {

struct ImageRef {
    // A named asset of the application ("MenuIcon.Corvane.bolt"), or a symbol name; empty for pixels.
    std::string assetName;
    // Pixels, for images made at run time (clip thumbnails).
    std::shared_ptr<const QImage> bitmap;
    // Drawn in the text colour of its surroundings rather than its own colours.
    bool isTemplate = false;
    double pointWidth = 0;  // 0: natural size
    double pointHeight = 0;

    bool empty() const { return assetName.empty() && !bitmap; }
    // Pixels are the same only as the same buffer: comparing them would cost what drawing does.
    bool operator==(const ImageRef&) const = default;
};

}  // namespace corvane
