// The sizes of the translation panel: how high its text area is, whether it scrolls, and the panel's
// width and height, from what the view measured of its text and header.
#pragma once

namespace corvane {

struct TranslatePanelLayout {
    double documentHeight = 0;  // the text's own height (at least one line)
    double visibleHeight = 0;   // the scroll area's height
    bool showsScroller = false;
    double width = 0;
    double height = 0;
    bool operator==(const TranslatePanelLayout&) const = default;
};

struct TranslatePanelMetrics {
    static constexpr double textWidth = 408;
    static constexpr double minimumDocumentHeight = 22;
    static constexpr double minimumVisibleHeight = 44;
    static constexpr double maximumVisibleHeight = 560;
    static constexpr double spacing = 8;
    static constexpr double horizontalInset = 16;
    static constexpr double verticalInset = 14;
    static constexpr double minimumWidth = 320;
    static constexpr double maximumWidth = 440;
    static constexpr double minimumHeight = 86;
    static constexpr double maximumHeight = 640;
    static constexpr double titlePointSize = 13;
    static constexpr double subtitlePointSize = 12;
    static constexpr double cornerRadius = 13;
    static constexpr double translucentOpacity = 0.92;
};

// `textHeight`: the body measured at the text width; `headerWidth` and `headerHeight`: the fitting size
// of the title and subtitle row.
TranslatePanelLayout translatePanelLayout(double textHeight, double headerWidth, double headerHeight);

}  // namespace corvane
