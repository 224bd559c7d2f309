// The window-maker port of the celebrations: one panel per celebration, holding the detail view in its
// celebration form. The desktop makes a floating window; tests use a twin that records the panels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "achievements/achievement_definition.h"
#include "base/dates.h"

namespace corvane {

// One queued celebration.
struct AchievementCelebration {
    CorvaneAchievementDefinition definition;
    std::int64_t currentValue = 0;  // the metric's value when the unlock was announced
    Date unlockedAt;

    bool operator==(const AchievementCelebration&) const = default;
};

class AchievementCelebrationPanel {
  public:
    virtual ~AchievementCelebrationPanel() = default;
    // Centres the panel on the screen under the pointer, shows it above other windows, raises it and
    // gives it the keyboard focus.
    virtual void present() = 0;
    // Closes the panel; its close handler runs as for any other way of closing it.
    virtual void close() = 0;
};

class AchievementCelebrationWindows {
  public:
    struct Handlers {
        // The view's close button, Done or Escape.
        std::function<void()> onDismiss;
        // The panel is closing, whoever closed it; given the panel itself.
        std::function<void(const AchievementCelebrationPanel*)> windowWillClose;
    };

    virtual ~AchievementCelebrationWindows() = default;
    // A panel for `celebration`, made but not yet shown.
    virtual std::unique_ptr<AchievementCelebrationPanel> makePanel(const AchievementCelebration& celebration,
                                                                   Handlers handlers) = 0;
};

}  // namespace corvane
