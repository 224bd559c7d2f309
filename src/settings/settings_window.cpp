/*
 * Centres a window of a given size in the visible frame of the screen under the pointer, or else
 * the first listed screen.
 */
#include "settings/settings_window.h"

#include <cmath>

namespace corvane {

std::optional<ScreenPoint> centredWindowOrigin(const std::vector<Screen>& screens, ScreenPoint pointer,
                                               ScreenSize size) {
    if (screens.empty()) return std::nullopt;
    const Screen* target = &screens.front();
    for (const auto& screen : screens)
        if (screen.frame.contains(pointer)) {
            target = &screen;
            break;
        }
    const ScreenRect& visible = target->visibleFrame;
    // For example, a frame 1440 wide at x 0 and a window 1040 wide give x 200. Halves from odd
    // differences round to whole units.
    return ScreenPoint{std::round(visible.x + (visible.width - size.width) / 2),
                       std::round(visible.y + (visible.height - size.height) / 2)};
}

}  // namespace corvane
