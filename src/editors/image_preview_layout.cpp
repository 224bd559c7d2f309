/*
 * Computes the preview pane's geometry from the image's pixel size and formats its size badge. The
 * image scales by the smaller ratio of the 434×534 area to its sides, so 1000×500 becomes 434×217.
 * A zero or negative side leaves a zero-sized image, so the box holds just the margins.
 */
#include "editors/image_preview_layout.h"

#include <algorithm>

#include "editors/image_edit_limits.h"
#include "texts/catalogue.h"

namespace corvane {

ImagePreviewLayout imagePreviewLayout(PixelSize image) {
    using L = ImagePreviewLayout;
    L layout;
    const double areaWidth = L::kPaneWidth - 2 * L::kMargin;
    const double areaHeight = L::kPaneHeight - 2 * L::kMargin;
    double width = 0, height = 0;
    if (image.width > 0 && image.height > 0) {
        const double scale = std::min(areaWidth / image.width, areaHeight / image.height);
        width = image.width * scale;
        height = image.height * scale;
    }
    layout.image = {L::kMargin, L::kMargin, width, height};
    layout.box = {0, 0, width + 2 * L::kMargin, height + 2 * L::kMargin};
    layout.badgeRight = layout.box.width - L::kBadgeInset;
    layout.badgeBottom = layout.box.height - L::kBadgeInset;
    return layout;
}

std::string previewBadgeText(PixelSize image) {
    // A side that checkedWhole rejects shows as 0.
    return texts::imageEditorOutputFormat(ImageEditLimits::checkedWhole(image.width).value_or(0),
                                          ImageEditLimits::checkedWhole(image.height).value_or(0));
}

}  // namespace corvane
