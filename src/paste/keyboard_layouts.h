// The keyboard layouts used to convert text typed in the wrong layout. Loaded once per launch; today
// no layout source is read, so the list stays empty.
#pragma once

#include <string>
#include <vector>

#include "platform/user_defaults.h"

namespace corvane {

struct KeyboardLayoutMap {
    std::string id;
    std::string name;
};

class KeyboardLayouts {
  public:
    explicit KeyboardLayouts(UserDefaults& defaults);

    void loadKeyboardLayoutMaps();
    const std::vector<KeyboardLayoutMap>& keyboardLayoutMapsCache() const { return keyboardLayoutMapsCache_; }
    // Makes the enabled layout with this input source id the current one; true when it is current
    // afterwards. No layout can be selected yet, so a converted value is pasted in the current layout.
    bool selectKeyboardInputSource(const std::string& /*id*/) { return false; }

  private:
    [[maybe_unused]] UserDefaults& defaults_;
    bool didLoadKeyboardLayoutMapsThisLaunch_ = false;
    std::vector<KeyboardLayoutMap> keyboardLayoutMapsCache_;
};

}  // namespace corvane
