// The custom panel's shared constants: the two notifications between the application and the panel's
// views, and the colours every surface of the panel is painted with, as plain data resolved for an
// appearance so that no display is needed to read them.
#pragma once

#include <string_view>

namespace corvane {

// Close every open submenu panel now.
inline constexpr const char* kCustomMenuShouldCloseSubmenus = "corvaneCustomMenuShouldCloseSubmenus";
// The cached nodes changed: the shown panel reloads them.
inline constexpr const char* kCustomMenuContentDidChange = "corvaneCustomMenuContentDidChange";
// One cached node changed (user info "node": the CustomMenuNode): the shown panel replaces that row in
// place, and the rows of its submenu when open, closing nothing.
inline constexpr const char* kCustomMenuRowDidChange = "corvaneCustomMenuRowDidChange";

// The appearance a colour is drawn in; anything that is not dark draws with the light components.
enum class CustomMenuAppearance { light, dark, other };

// Dark when the palette's window colour is darker than its window-text colour (lightness 0 to 1):
// the toolkit offers no colour-scheme query of its own.
CustomMenuAppearance appearanceFromPalette(double windowLightness, double windowTextLightness);

struct CustomMenuRGBA {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;
    bool operator==(const CustomMenuRGBA&) const = default;
};

struct CustomMenuDynamicColor {
    std::string_view name;
    CustomMenuRGBA light;
    CustomMenuRGBA dark;
    CustomMenuRGBA resolved(CustomMenuAppearance appearance) const {
        return appearance == CustomMenuAppearance::dark ? dark : light;
    }
};

// The system separator colour drawn at an opacity.
struct CustomMenuSeparatorColor {
    double opacity = 1;
};

// Background of the root view, the column view and every submenu panel body.
const CustomMenuDynamicColor& customMenuSurfaceColor();
// Background of a hint row.
const CustomMenuDynamicColor& customMenuHintSurfaceColor();
// Separator rows, submenu outlines and the panel's other hairlines.
const CustomMenuSeparatorColor& customMenuSeparatorColor();

}  // namespace corvane
