/*
 * Provides the panel's colours as static values, and decides dark or light from two lightness
 * values.
 */
#include "custommenu/custom_menu_style.h"

namespace corvane {

CustomMenuAppearance appearanceFromPalette(double windowLightness, double windowTextLightness) {
    // Equal lightness gives light.
    return windowLightness < windowTextLightness ? CustomMenuAppearance::dark : CustomMenuAppearance::light;
}

const CustomMenuDynamicColor& customMenuSurfaceColor() {
    // The colour is built once, on first call, and shared by reference afterwards.
    static const CustomMenuDynamicColor color{
        "CorvaneCustomMenuSurface", {0.985, 0.985, 0.972, 0.98}, {0.16, 0.17, 0.18, 0.98}};
    return color;
}

const CustomMenuDynamicColor& customMenuHintSurfaceColor() {
    static const CustomMenuDynamicColor color{
        "CorvaneCustomMenuHintSurface", {1.0, 0.97, 0.78, 0.84}, {0.3, 0.25, 0.1, 0.72}};
    return color;
}

const CustomMenuSeparatorColor& customMenuSeparatorColor() {
    static const CustomMenuSeparatorColor color{0.46};
    return color;
}

}  // namespace corvane
