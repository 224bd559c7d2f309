// The achievements page of the settings window: the header with the unlocked count, six usage
// statistics and one badge card per achievement by tier. Each showing records the empty change; while
// shown, snapshot changes update the values in place (at most once per frame). A card opens the
// achievement's detail in a window-modal dialog.
#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <memory>
#include <vector>

#include "achievements/achievements_page_model.h"
#include "achievements/views/achievement_sharing_picker_anchor.h"
#include "settings/views/settings_page.h"

class QLabel;
class QProgressBar;

namespace corvane {

class AchievementBadgeCard;
class AchievementDetailView;

class AchievementsSettingsPageView : public SettingsPage {
  public:
    static constexpr int kDialogWidth = 520;
    static constexpr int kDialogHeight = 570;

    AchievementsSettingsPageView(const SettingsPageContext& context, CorvaneAchievementStore& store,
                                 MainLoop& loop, AchievementShareActions shareActions = {},
                                 std::string localeID = {}, QWidget* parent = nullptr,
                                 bool translucentWindows = false);
    ~AchievementsSettingsPageView() override;

    AchievementsPageModel& model() { return *model_; }
    HeroIconSetOption heroIconSet() const { return heroIconSet_; }

    // Opens the detail dialog of a card's achievement (what a click, Space or Return on it does).
    void openDetails(const CorvaneAchievementDefinition& definition);
    // The open detail dialog and its view; null when none is open.
    QDialog* detailDialog() const { return dialog_; }
    AchievementDetailView* detailView() const;

    // The parts, for tests.
    QLabel* countLabel() const { return countLabel_; }
    QWidget* headerArtwork() const { return headerArtwork_; }
    QLabel* titleLabel() const { return titleLabel_; }
    QProgressBar* headerBar() const { return headerBar_; }
    const std::vector<QLabel*>& statisticValues() const { return statisticValues_; }
    const std::vector<AchievementBadgeCard*>& cards() const { return cards_; }
    // How many times the values were refreshed after a snapshot change.
    int refreshCount() const { return refreshCount_; }
    // Refreshes every value from the store now (the coalesced update's work).
    void refresh();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    AchievementDetailView* makeDetailView(const AchievementsPageModel::DetailRequest& request,
                                          QDialog* dialog);
    // The open detail follows the store as the page does.
    void refreshDetail();

    std::unique_ptr<AchievementsPageModel> model_;
    HeroIconSetOption heroIconSet_;
    AchievementShareActions shareActions_;
    std::string localeID_;
    bool recordedShow_ = false;
    QLabel* countLabel_ = nullptr;
    QWidget* headerArtwork_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QProgressBar* headerBar_ = nullptr;
    std::vector<QLabel*> statisticValues_;
    std::vector<AchievementBadgeCard*> cards_;
    QPointer<QDialog> dialog_;
    int refreshCount_ = 0;
    // Where a compositor runs, the detail dialog is translucent and its corners show round.
    bool translucentWindows_ = false;
};

// One achievement as a card that is a button as a whole: its badge (with the lock when locked), name,
// two lines of summary, a tier-tinted bar and the progress text.
class AchievementBadgeCard : public QAbstractButton {
  public:
    AchievementBadgeCard(const CorvaneAchievementDefinition& definition, std::function<void()> open,
                         QWidget* parent = nullptr);
    const CorvaneAchievementDefinition& definition() const { return definition_; }
    void setCard(const AchievementsPageModel::Card& card);
    bool isUnlocked() const { return unlocked_; }
    QString progressText() const;
    double progressFraction() const;
    QLabel* nameLabel() const { return name_; }
    // Opens the card's details, as a click does (and a screen reader's press).
    void open();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    const CorvaneAchievementDefinition& definition_;
    std::function<void()> open_;
    bool unlocked_ = false;
    class Badge;
    Badge* badge_ = nullptr;
    QLabel* name_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QLabel* progress_ = nullptr;
};

}  // namespace corvane
