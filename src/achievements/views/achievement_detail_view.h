// One achievement at 520 × 570: the badge, name, summary, progress, unlock date, Share and Done, over a
// gradient in the tier's colour; in celebration mode with an "unlocked" header and falling confetti,
// otherwise with the tier's name. Every rule comes from AchievementDetailModel. The close button, Done
// and Escape anywhere in the view each call `onDismiss` once per press.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "achievements/achievement_detail_model.h"
#include "achievements/views/achievement_sharing_picker_anchor.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace corvane {

class AchievementBadgeView;
class AchievementConfettiView;
class AchievementWindowStyleConfigurator;

class AchievementDetailView : public QWidget {
  public:
    static constexpr int kWidth = 520;
    static constexpr int kHeight = 570;
    static constexpr int kBadgeSide = 210;
    static constexpr int kBadgeShadowRadius = 24;
    static constexpr int kCornerRadius = 20;

    AchievementDetailView(AchievementDetailModel model, std::function<void()> onDismiss,
                          AchievementShareActions shareActions = {}, QWidget* parent = nullptr);
    ~AchievementDetailView() override;

    const AchievementDetailModel& model() const { return model_; }
    bool isSharing() const { return isSharing_; }

    // The parts, for tests and the hosts.
    QLabel* headerLabel() const { return headerLabel_; }
    QLabel* headerSymbol() const { return headerSymbol_; }
    QToolButton* closeButton() const { return closeButton_; }
    AchievementBadgeView* badgeView() const { return badge_; }
    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* summaryLabel() const { return summaryLabel_; }
    QProgressBar* progressBar() const { return progressBar_; }
    QLabel* progressLabel() const { return progressLabel_; }
    QLabel* dateLabel() const { return dateLabel_; }
    QPushButton* shareButton() const { return shareButton_; }
    QPushButton* doneButton() const { return doneButton_; }
    AchievementConfettiView* confettiView() const { return confetti_; }
    AchievementSharingPickerAnchor* sharingAnchor() const { return anchor_; }
    AchievementWindowStyleConfigurator* windowStyleConfigurator() const { return configurator_; }
    // Whether the badge artwork was found.
    bool hasBadgeArtwork() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void dismiss();
    void placeConfetti();

    AchievementDetailModel model_;
    std::function<void()> onDismiss_;
    bool isSharing_ = false;
    AchievementConfettiView* confetti_ = nullptr;
    QWidget* content_ = nullptr;
    QLabel* headerLabel_ = nullptr;
    QLabel* headerSymbol_ = nullptr;
    QToolButton* closeButton_ = nullptr;
    AchievementBadgeView* badge_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* summaryLabel_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    QLabel* dateLabel_ = nullptr;
    QPushButton* shareButton_ = nullptr;
    AchievementSharingPickerAnchor* anchor_ = nullptr;
    QPushButton* doneButton_ = nullptr;
    AchievementWindowStyleConfigurator* configurator_ = nullptr;
    QImage background_;
    qint64 backgroundPalette_ = 0;
    bool backgroundTranslucent_ = true;
};

// The badge artwork of one achievement in a fixed square: desaturated and faded when locked, with a
// tinted shadow when unlocked; an empty frame when the artwork is missing. The shadow falls outside the
// square without taking room in the layout, so the badge is drawn by a companion widget beside it,
// larger by the shadow's reach, from one picture made when the look changes: repainting the badge (under
// each confetti frame) copies pixels and never blurs again.
class AchievementBadgeView : public QWidget {
  public:
    struct Shadow {
        QColor color;
        int blurRadius = 0;
        QPoint offset;
    };

    AchievementBadgeView(std::string assetName, int side, double saturation, double opacity,
                         QWidget* parent = nullptr);
    ~AchievementBadgeView() override;
    bool hasArtwork() const { return !image_.isNull(); }
    void setLook(double saturation, double opacity);
    // A shadow under the artwork; none by default.
    void setShadow(std::optional<Shadow> shadow);
    const std::optional<Shadow>& shadow() const { return shadow_; }
    // The picture the badge is drawn from: the artwork and its shadow, `shadowMargin()` larger than the
    // square on every side.
    const QImage& drawing() const { return drawing_; }
    int shadowMargin() const;
    // The widget that draws the picture, for tests.
    QWidget* drawingView() const;

  protected:
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    class Drawing;
    void redraw();
    void placeDrawing();

    std::string assetName_;
    int side_;
    double saturation_;
    double opacity_;
    std::optional<Shadow> shadow_;
    QImage image_;
    QImage drawing_;
    QPointer<Drawing> drawingView_;
};

}  // namespace corvane
