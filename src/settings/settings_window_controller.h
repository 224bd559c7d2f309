// The settings window. Not built yet: the stand-in has no window of its own; showing it remembers the
// page it was asked for and counts as visible.
#pragma once

#include <vector>

#include "settings/settings_selection.h"

namespace corvane {

class SettingsWindowController {
  public:
    virtual ~SettingsWindowController() = default;
    virtual bool hasWindow() const { return true; }
    virtual void show(const SettingsSelection& selection) {
        shown_.push_back(selection);
        visible_ = true;
    }
    virtual bool isWindowVisible() const { return visible_; }

    // Every page shown, in order.
    const std::vector<SettingsSelection>& shownSelections() const { return shown_; }

  private:
    std::vector<SettingsSelection> shown_;
    bool visible_ = false;
};

}  // namespace corvane
