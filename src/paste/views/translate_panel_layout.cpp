/*
 * Turns the measured body and header sizes into the panel's sizes, keeping the text area and the
 * panel within the metrics' limits.
 */
#include "paste/views/translate_panel_layout.h"

#include <algorithm>
#include <cmath>

namespace corvane {

TranslatePanelLayout translatePanelLayout(double textHeight, double headerWidth, double headerHeight) {
    using M = TranslatePanelMetrics;
    TranslatePanelLayout layout;
    layout.documentHeight = std::max(std::ceil(textHeight), M::minimumDocumentHeight);
    // A text of 30.2 px gives a document of 31 and a visible area of 44, with no scroller; a text
    // of 700 px shows 560 and scrolls.
    layout.visibleHeight = layout.documentHeight < M::minimumVisibleHeight
                               ? M::minimumVisibleHeight
                               : std::min(layout.documentHeight, M::maximumVisibleHeight);
    layout.showsScroller = layout.visibleHeight < layout.documentHeight;
    // The column holds the text area, as wide as the text, and the header, at most that wide.
    const double columnWidth = std::min(std::max(headerWidth, M::textWidth), M::textWidth);
    layout.width = std::clamp(columnWidth + 2 * M::horizontalInset, M::minimumWidth, M::maximumWidth);
    layout.height = std::clamp(layout.visibleHeight + headerHeight + M::spacing + 2 * M::verticalInset,
                               M::minimumHeight, M::maximumHeight);
    return layout;
}

}  // namespace corvane
