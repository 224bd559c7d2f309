// The settings window's controller as the rest of the application drives it: show a page, tell whether
// its window exists and is visible.
#pragma once

#include "settings/settings_selection.h"

namespace corvane {

class SettingsWindowController {
  public:
    virtual ~SettingsWindowController() = default;
    virtual bool hasWindow() const = 0;
    virtual void show(const SettingsSelection& selection) = 0;
    virtual bool isWindowVisible() const = 0;
};

// Today's controller: there is no settings window yet, so showing a page opens nothing; it reports a
// window that is visible once shown, so the opener does not keep making new controllers.
class PlaceholderSettingsWindowController : public SettingsWindowController {
  public:
    bool hasWindow() const override { return true; }
    void show(const SettingsSelection&) override { shown_ = true; }
    bool isWindowVisible() const override { return shown_; }

  private:
    bool shown_ = false;
};

}  // namespace corvane
