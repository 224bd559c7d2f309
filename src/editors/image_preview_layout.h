// Where the image editor's preview pane puts the rendered image and its size badge: the image fitted
// (up or down, never cropped) into the pane less a margin, its box at the pane's top-left, the badge
// in from the box's bottom-right corner.
#pragma once

#include <string>

#include "editors/image_edit_geometry.h"

namespace corvane {

struct PreviewRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool operator==(const PreviewRect&) const = default;
};

struct ImagePreviewLayout {
    static constexpr double kPaneWidth = 470;
    static constexpr double kPaneHeight = 570;
    static constexpr double kMargin = 18;
    static constexpr double kBadgeInset = 12;

    PreviewRect image;  // in pane coordinates
    PreviewRect box;    // the fitted image plus the margin on every side
    // The badge's bottom-right corner.
    double badgeRight = 0;
    double badgeBottom = 0;
};

ImagePreviewLayout imagePreviewLayout(PixelSize image);

// The badge: "imageEditor.output.format" with the sides truncated to whole numbers.
std::string previewBadgeText(PixelSize image);

}  // namespace corvane
