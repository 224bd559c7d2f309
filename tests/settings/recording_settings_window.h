// A settings window controller for tests: remembers every page it was asked to show.
#pragma once

#include <vector>

#include "settings/settings_window_controller.h"

namespace corvane {

class RecordingSettingsWindowController : public SettingsController {
  public:
    bool hasWindow() const override { return true; }
    void show(const SettingsSelection& selection) override { shown_.push_back(selection); }
    bool isWindowVisible() const override { return !shown_.empty(); }

    const std::vector<SettingsSelection>& shownSelections() const { return shown_; }

  private:
    std::vector<SettingsSelection> shown_;
};

}  // namespace corvane
