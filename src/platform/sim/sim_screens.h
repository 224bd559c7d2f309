// Screens for tests: a list the test sets, in placement coordinates. The desktop's window coordinates
// put the main screen's top-left corner at (0, 0).
#pragma once

#include <vector>

#include "platform/screens.h"

namespace corvane {

class SimScreens : public Screens {
  public:
    SimScreens() = default;
    explicit SimScreens(std::vector<Screen> screens) : screens_(std::move(screens)) {}

    void setScreens(std::vector<Screen> screens) { screens_ = std::move(screens); }
    std::vector<Screen> screens() const override { return screens_; }
    DesktopCoordinates desktopCoordinates() const override {
        if (screens_.empty()) return {};
        const ScreenRect& main = screens_.front().frame;
        return {{0, 0, main.width, main.height}};
    }

  private:
    std::vector<Screen> screens_;
};

}  // namespace corvane
