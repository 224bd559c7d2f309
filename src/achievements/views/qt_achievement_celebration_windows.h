// The celebration panels on the desktop: a frameless tool window of 520 × 570 that stays above other
// windows and on every workspace, centred on the screen under the pointer, holding the detail view in
// celebration mode. It carries the "unlocked" title for window lists though none is drawn.
#pragma once

#include <functional>
#include <memory>

#include "achievements/achievement_celebration_windows.h"
#include "achievements/views/achievement_sharing_picker_anchor.h"

class QWidget;

namespace corvane {

// What the desktop does for a celebration window: whether it may be translucent (a compositor shows
// it so), and how it is kept on every workspace and above other windows (nothing when not given).
struct CelebrationWindowHints {
    bool translucent = false;
    std::function<void(QWidget*)> keepOnEveryWorkspace;
};

class QtAchievementCelebrationWindows : public AchievementCelebrationWindows {
  public:
    explicit QtAchievementCelebrationWindows(AchievementShareActions shareActions = {},
                                             CelebrationWindowHints hints = {});

    std::unique_ptr<AchievementCelebrationPanel> makePanel(const AchievementCelebration& celebration,
                                                           Handlers handlers) override;

    // The window of a panel this maker made (for tests).
    static QWidget* windowOf(const AchievementCelebrationPanel& panel);

  private:
    AchievementShareActions shareActions_;
    CelebrationWindowHints hints_;
};

}  // namespace corvane
