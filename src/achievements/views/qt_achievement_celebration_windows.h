// The celebration panels on the desktop: a frameless tool window of 520 × 570 that stays above other
// windows and on every workspace, centred on the screen under the pointer, holding the detail view in
// celebration mode. It carries the "unlocked" title for window lists though none is drawn.
#pragma once

#include <memory>

#include "achievements/achievement_celebration_windows.h"
#include "achievements/views/achievement_sharing_picker_anchor.h"

class QWidget;

namespace corvane {

class QtAchievementCelebrationWindows : public AchievementCelebrationWindows {
  public:
    explicit QtAchievementCelebrationWindows(AchievementShareActions shareActions = {});

    std::unique_ptr<AchievementCelebrationPanel> makePanel(const AchievementCelebration& celebration,
                                                           Handlers handlers) override;

    // The window of a panel this maker made (for tests).
    static QWidget* windowOf(const AchievementCelebrationPanel& panel);

  private:
    AchievementShareActions shareActions_;
};

// Puts a shown top-level window on every workspace (sticky, desktop 0xFFFFFFFF) through the window
// manager; nothing without an X display.
void makeWindowSticky(QWidget* window);

}  // namespace corvane
