#include "achievements/views/achievement_detail_view.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "achievements/views/achievement_confetti_view.h"
#include "achievements/views/achievement_view_support.h"
#include "achievements/views/achievement_window_style_configurator.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

}  // namespace

AchievementBadgeView::AchievementBadgeView(std::string assetName, int side, double saturation, double opacity,
                                           QWidget* parent)
    : QWidget(parent),
      assetName_(std::move(assetName)),
      side_(side),
      saturation_(saturation),
      opacity_(opacity) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    image_ = renderBadge(assetName_, QSize(side_, side_), saturation_, devicePixelRatioF());
}

void AchievementBadgeView::setLook(double saturation, double opacity) {
    if (saturation != saturation_)
        image_ = renderBadge(assetName_, QSize(side_, side_), saturation, devicePixelRatioF());
    saturation_ = saturation;
    opacity_ = opacity;
    update();
}

void AchievementBadgeView::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setOpacity(opacity_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

AchievementDetailView::AchievementDetailView(AchievementDetailModel model, std::function<void()> onDismiss,
                                             AchievementShareActions shareActions, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), onDismiss_(std::move(onDismiss)) {
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    const QColor tint = toQColor(model_.tierColor());

    if (model_.showsConfetti()) {
        confetti_ = new AchievementConfettiView(this);
        confetti_->setGeometry(rect());
    }

    content_ = new QWidget(this);
    content_->setGeometry(rect());
    auto* column = new QVBoxLayout(content_);
    column->setContentsMargins(26, 26, 26, 26);
    column->setSpacing(14);

    // 1. Header: the mode's title, space, the close button.
    auto* header = new QHBoxLayout;
    const auto headerModel = model_.header();
    headerSymbol_ = new QLabel(content_);
    if (headerModel.symbol)
        headerSymbol_->setPixmap(tintedSymbol(*headerModel.symbol, 18, tint, devicePixelRatioF()));
    headerSymbol_->setVisible(headerModel.symbol.has_value());
    headerLabel_ = plainLabel(headerModel.title, content_);
    headerLabel_->setFont(model_.isCelebration() ? sizedFont(font(), 17, QFont::Bold)
                                                 : sizedFont(font(), 14, QFont::DemiBold));
    setTextColor(headerLabel_, tint);
    header->addWidget(headerSymbol_);
    header->addWidget(headerLabel_);
    header->addStretch(1);
    closeButton_ = new QToolButton(content_);
    closeButton_->setObjectName(QStringLiteral("achievementCloseButton"));
    closeButton_->setFixedSize(34, 34);
    closeButton_->setAutoRaise(true);
    closeButton_->setFocusPolicy(Qt::NoFocus);
    closeButton_->setIcon(
        QIcon(tintedSymbol("xmark", 17, secondaryTextColor(palette()), devicePixelRatioF())));
    closeButton_->setIconSize(QSize(17, 17));
    closeButton_->setAccessibleName(QString::fromStdString(texts::achievementDone()));
    closeButton_->setToolTip(QString::fromStdString(texts::achievementDone()));
    connect(closeButton_, &QToolButton::clicked, this, [this] { dismiss(); });
    header->addWidget(closeButton_);
    column->addLayout(header);

    // 2. Badge, with the tinted shadow only when unlocked.
    auto* badge = new AchievementBadgeView(model_.badgeAssetName(), kBadgeSide, model_.badgeSaturation(),
                                           model_.badgeOpacity(), content_);
    if (model_.badgeShadowOpacity() > 0) {
        auto* shadow = new QGraphicsDropShadowEffect(badge);
        shadow->setColor(toQColor(model_.tierColor(), model_.badgeShadowOpacity()));
        shadow->setBlurRadius(24 * 2);
        shadow->setOffset(0, 10);
        badge->setGraphicsEffect(shadow);
    }
    badge_ = badge;
    column->addWidget(badge_, 0, Qt::AlignHCenter);

    // 3. Name and 4. summary.
    nameLabel_ = plainLabel(model_.definition().name, content_);
    nameLabel_->setFont(sizedFont(font(), 30, QFont::Bold));
    nameLabel_->setAlignment(Qt::AlignHCenter);
    nameLabel_->setWordWrap(true);
    column->addWidget(nameLabel_);
    summaryLabel_ = plainLabel(model_.definition().summary, content_);
    summaryLabel_->setFont(sizedFont(font(), 16, QFont::Normal));
    summaryLabel_->setAlignment(Qt::AlignHCenter);
    summaryLabel_->setWordWrap(true);
    summaryLabel_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setTextColor(summaryLabel_, secondaryTextColor(palette()));
    column->addWidget(summaryLabel_);

    // 5. Progress, at most 320 wide.
    const auto progress = model_.progress();
    auto* progressBox = new QWidget(content_);
    progressBox->setMaximumWidth(320);
    auto* progressColumn = new QVBoxLayout(progressBox);
    progressColumn->setContentsMargins(0, 0, 0, 0);
    progressColumn->setSpacing(6);
    progressBar_ = new QProgressBar(progressBox);
    progressBar_->setRange(0, 1000);
    progressBar_->setValue(static_cast<int>(progress.fraction * 1000 + 0.5));
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(6);
    QPalette barPalette = progressBar_->palette();
    barPalette.setColor(QPalette::Highlight, tint);
    progressBar_->setPalette(barPalette);
    progressLabel_ = plainLabel(progress.text, progressBox);
    progressLabel_->setFont(sizedFont(font(), 11, QFont::Normal));
    progressLabel_->setAlignment(Qt::AlignHCenter);
    setTextColor(progressLabel_, secondaryTextColor(palette()));
    progressColumn->addWidget(progressBar_);
    progressColumn->addWidget(progressLabel_);
    column->addWidget(progressBox, 0, Qt::AlignHCenter);
    progressBox->setMinimumWidth(320);

    // 6. The unlock date whenever there is one.
    if (auto line = model_.dateLine()) {
        dateLabel_ = plainLabel(*line, content_);
        dateLabel_->setFont(sizedFont(font(), 11, QFont::Normal));
        dateLabel_->setAlignment(Qt::AlignHCenter);
        setTextColor(dateLabel_, tertiaryTextColor(palette()));
        column->addWidget(dateLabel_);
    }

    column->addStretch(1);

    // 7. Buttons: Share when unlocked, Done (the default action).
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addStretch(1);
    if (model_.showsShareButton()) {
        shareButton_ = new QPushButton(QString::fromStdString(texts::achievementShare()), content_);
        shareButton_->setObjectName(QStringLiteral("achievementShareButton"));
        shareButton_->setIcon(QIcon(tintedSymbol(
            "square.and.arrow.up", 16, palette().color(QPalette::ButtonText), devicePixelRatioF())));
        shareButton_->setFixedWidth(132);
        shareButton_->setMinimumHeight(32);
        shareButton_->setAutoDefault(false);
        anchor_ = new AchievementSharingPickerAnchor(model_, std::move(shareActions), shareButton_);
        anchor_->lower();
        connect(shareButton_, &QPushButton::clicked, this, [this] {
            isSharing_ = true;
            anchor_->update(isSharing_);
        });
        buttons->addWidget(shareButton_);
    }
    doneButton_ = new QPushButton(QString::fromStdString(texts::achievementDone()), content_);
    doneButton_->setObjectName(QStringLiteral("achievementDoneButton"));
    doneButton_->setFixedWidth(132);
    doneButton_->setMinimumHeight(32);
    doneButton_->setDefault(true);
    QPalette donePalette = doneButton_->palette();
    donePalette.setColor(QPalette::Button, palette().color(QPalette::Highlight));
    donePalette.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    doneButton_->setPalette(donePalette);
    connect(doneButton_, &QPushButton::clicked, this, [this] { dismiss(); });
    buttons->addWidget(doneButton_);
    buttons->addStretch(1);
    column->addLayout(buttons);

    configurator_ = new AchievementWindowStyleConfigurator(this);
}

AchievementDetailView::~AchievementDetailView() = default;

bool AchievementDetailView::hasBadgeArtwork() const {
    return static_cast<AchievementBadgeView*>(badge_)->hasArtwork();
}

void AchievementDetailView::dismiss() {
    if (onDismiss_) onDismiss_();
}

void AchievementDetailView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (confetti_) confetti_->setGeometry(rect());
    content_->setGeometry(rect());
}

void AchievementDetailView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            event->accept();
            dismiss();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            doneButton_->click();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void AchievementDetailView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    const QColor window = palette().color(QPalette::Window);
    painter.fillPath(shape, window);
    QLinearGradient gradient(QPointF(0, 0), QPointF(0, height() / 2.0));
    gradient.setColorAt(0, toQColor(model_.tierColor(), 0.11));
    QColor clear = window;
    clear.setAlpha(0);
    gradient.setColorAt(1, clear);
    painter.fillPath(shape, gradient);
}

}  // namespace corvane
