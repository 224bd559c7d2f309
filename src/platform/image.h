// An image handed to the platform (status button, menu item): a named asset, or pixels.
#pragma once

#include <memory>
#include <string>

class QImage;

namespace corvane {

// Pixels made only once a row that shows the image is shown (a clip's thumbnail, read off the main
// thread): whoever shows such an image tells its maker, which makes the pixels once and puts them in
// the rows in place of the image. Until then the image's own asset or bitmap stands in for them.
class PixelsMadeWhenShown {
  public:
    virtual ~PixelsMadeWhenShown() = default;
    // A row with the image is on screen; called again at every showing, it makes the pixels once.
    virtual void shown() = 0;
};

struct ImageRef {
    // A named asset of the application ("MenuIcon.Corvane.bolt"), or a symbol name; empty for pixels.
    std::string assetName;
    // Pixels, for images made at run time (clip thumbnails).
    std::shared_ptr<const QImage> bitmap;
    // Drawn in the text colour of its surroundings rather than its own colours.
    bool isTemplate = false;
    double pointWidth = 0;  // 0: natural size
    double pointHeight = 0;
    // Set on a stand-in for pixels still to be made; see PixelsMadeWhenShown.
    std::shared_ptr<PixelsMadeWhenShown> madeWhenShown = nullptr;

    bool empty() const { return assetName.empty() && !bitmap; }
    // Pixels are the same only as the same buffer: comparing them would cost what drawing does.
    bool operator==(const ImageRef&) const = default;
};

}  // namespace corvane
