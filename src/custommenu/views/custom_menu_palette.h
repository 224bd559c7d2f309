// The custom panel's colours as Qt colours, resolved for the palette they are drawn on.
#pragma once

#include <QColor>
#include <QPalette>

#include "custommenu/custom_menu_style.h"

namespace corvane {

inline CustomMenuAppearance customMenuAppearance(const QPalette& palette) {
    return appearanceFromPalette(palette.color(QPalette::Window).lightnessF(),
                                 palette.color(QPalette::WindowText).lightnessF());
}

inline QColor customMenuColor(const CustomMenuDynamicColor& color, const QPalette& palette) {
    const auto c = color.resolved(customMenuAppearance(palette));
    return QColor::fromRgbF(float(c.red), float(c.green), float(c.blue), float(c.alpha));
}

// Secondary text: the window text at half strength.
inline QColor customMenuSecondaryTextColor(const QPalette& palette) {
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(0.5f);
    return c;
}

// The system separator (window text at 10 %) at the panel's separator opacity.
inline QColor customMenuSeparatorQColor(const QPalette& palette) {
    QColor c = palette.color(QPalette::WindowText);
    c.setAlphaF(float(0.10 * customMenuSeparatorColor().opacity));
    return c;
}

}  // namespace corvane
