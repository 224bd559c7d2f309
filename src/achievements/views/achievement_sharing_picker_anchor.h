// Share without a system share sheet: a menu shown below the Share button with "Copy text", "Copy
// image" (when the badge exists) and "Save image…". The anchor is an invisible widget behind the
// button; a request is queued on the main loop, one at a time, and the view learns nothing of what the
// user picked.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "achievements/achievement_definition.h"
#include "achievements/achievement_detail_model.h"
#include "base/bytes.h"

class QMenu;

namespace corvane {

// Where shared things go. Both write the clipboard as Corvane's own writes, so they are not recorded
// as clips; an empty function leaves its menu item disabled.
struct AchievementShareActions {
    std::function<void(const std::string& text)> copyText;
    std::function<void(const Bytes& png)> copyImage;
    // Saves the badge's PNG under a file the user picks, starting with `proposedName` (the achievement's
    // name); it runs on a turn of its own, after the menu has closed.
    std::function<void(const std::string& proposedName, const Bytes& png)> saveImage;
};

class AchievementSharingPickerAnchor : public QWidget {
  public:
    class Coordinator {
      public:
        explicit Coordinator(CorvaneAchievementDefinition definition) : definition(std::move(definition)) {}
        CorvaneAchievementDefinition definition;
        bool isPresenting = false;
        QPointer<QMenu> sharingPicker;  // the last menu shown, kept while it is open
    };

    AchievementSharingPickerAnchor(const AchievementDetailModel& model, AchievementShareActions actions,
                                   QWidget* parent = nullptr);
    ~AchievementSharingPickerAnchor() override;

    // Share was pressed: `isPresented` becomes true, and the menu is queued unless one already is. The
    // queued work runs only while this anchor exists.
    void update(bool& isPresented);

    const Coordinator& coordinator() const { return coordinator_; }
    // The items offered, in menu order (for tests).
    std::vector<AchievementShareItem> shareItems() const;

  private:
    void present(bool* isPresented);

    const AchievementDetailModel& model_;
    AchievementShareActions actions_;
    Coordinator coordinator_;
};

}  // namespace corvane
