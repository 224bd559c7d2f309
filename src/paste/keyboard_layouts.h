// The keyboard layouts used to convert text typed in the wrong layout. Loaded once per launch; until
// the conversion is built, the list stays empty.
#pragma once

#include <string>
#include <vector>

namespace corvane {

struct KeyboardLayoutMap {
    std::string id;
    std::string name;
};

class KeyboardLayouts {
public:
    void loadKeyboardLayoutMaps() {
        if (didLoadKeyboardLayoutMapsThisLaunch_) return;
        didLoadKeyboardLayoutMapsThisLaunch_ = true;
        keyboardLayoutMapsCache_.clear();
    }
    const std::vector<KeyboardLayoutMap>& keyboardLayoutMapsCache() const { return keyboardLayoutMapsCache_; }

private:
    bool didLoadKeyboardLayoutMapsThisLaunch_ = false;
    std::vector<KeyboardLayoutMap> keyboardLayoutMapsCache_;
};

}  // namespace corvane
