#include "achievements/views/achievement_detail_view.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include "achievements/views/achievement_confetti_view.h"
#include "achievements/views/achievement_view_support.h"
#include "achievements/views/achievement_window_style_configurator.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

// Copies the parts of `picture` that `region` covers, one small rectangle at a time: a confetti frame
// asks for scattered pixels, and one copy of their bounding rectangle would blend far more of them. Each
// copy is clipped to its own rectangle: under the frame's clip of a few hundred rectangles, the painter
// would otherwise lay out that whole clip line by line (megabytes, at every frame) before each copy.
void drawParts(QPainter& painter, const QImage& picture, const QRegion& region) {
    const qreal ratio = picture.devicePixelRatio();
    for (const QRect& part : region) {
        painter.setClipRect(part);
        painter.drawImage(QRectF(part), picture,
                          QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    }
}

void setTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

}  // namespace

// Draws the badge picture; stacked just under its badge so that later siblings stay above the shadow.
class AchievementBadgeView::Drawing : public QWidget {
  public:
    Drawing(const AchievementBadgeView& badge, QWidget* parent) : QWidget(parent), badge_(badge) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        const QImage& picture = badge_.drawing();
        if (picture.isNull()) return;
        QPainter painter(this);
        drawParts(painter, picture, event->region());
    }

  private:
    const AchievementBadgeView& badge_;
};

AchievementBadgeView::AchievementBadgeView(std::string assetName, int side, double saturation, double opacity,
                                           QWidget* parent)
    : QWidget(parent),
      assetName_(std::move(assetName)),
      side_(side),
      saturation_(saturation),
      opacity_(opacity) {
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    image_ = renderBadge(assetName_, QSize(side_, side_), saturation_, devicePixelRatioF());
    drawingView_ = new Drawing(*this, parent ? parent : this);
    if (parent) drawingView_->stackUnder(this);
    redraw();
}

AchievementBadgeView::~AchievementBadgeView() {
    // The drawing may live in the parent, which outlives this badge.
    if (drawingView_ && drawingView_->parent() != this) delete drawingView_.data();
}

QWidget* AchievementBadgeView::drawingView() const {
    return drawingView_;
}

int AchievementBadgeView::shadowMargin() const {
    if (!shadow_) return 0;
    return shadow_->blurRadius + std::max(std::abs(shadow_->offset.x()), std::abs(shadow_->offset.y()));
}

void AchievementBadgeView::setLook(double saturation, double opacity) {
    if (saturation != saturation_)
        image_ = renderBadge(assetName_, QSize(side_, side_), saturation, devicePixelRatioF());
    saturation_ = saturation;
    opacity_ = opacity;
    redraw();
}

void AchievementBadgeView::setShadow(std::optional<Shadow> shadow) {
    shadow_ = std::move(shadow);
    redraw();
}

void AchievementBadgeView::redraw() {
    const int margin = shadowMargin();
    const qreal ratio = devicePixelRatioF();
    drawing_ = {};
    if (!image_.isNull()) {
        drawing_ = QImage(QSize(side_ + 2 * margin, side_ + 2 * margin) * ratio,
                          QImage::Format_ARGB32_Premultiplied);
        drawing_.setDevicePixelRatio(ratio);
        drawing_.fill(Qt::transparent);
        QPainter painter(&drawing_);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        if (shadow_) {
            // The shadow effect, run once here into the picture instead of at every repaint.
            QGraphicsScene scene;
            QImage faded(image_.size(), QImage::Format_ARGB32_Premultiplied);
            faded.setDevicePixelRatio(image_.devicePixelRatio());
            faded.fill(Qt::transparent);
            {
                QPainter fade(&faded);
                fade.setOpacity(opacity_);
                fade.drawImage(QPoint(), image_);
            }
            auto* item = scene.addPixmap(QPixmap::fromImage(faded));
            item->setTransformationMode(Qt::SmoothTransformation);
            auto* effect = new QGraphicsDropShadowEffect;
            effect->setColor(shadow_->color);
            effect->setBlurRadius(shadow_->blurRadius * 2);
            effect->setOffset(shadow_->offset);
            item->setGraphicsEffect(effect);
            const QRectF area(-margin, -margin, side_ + 2 * margin, side_ + 2 * margin);
            scene.setSceneRect(area);
            scene.render(&painter, QRectF(0, 0, area.width(), area.height()), area);
        } else {
            painter.setOpacity(opacity_);
            painter.drawImage(QRect(margin, margin, side_, side_), image_);
        }
    }
    placeDrawing();
    if (drawingView_) drawingView_->update();
}

void AchievementBadgeView::placeDrawing() {
    if (!drawingView_) return;
    const int margin = shadowMargin();
    const QPoint origin = drawingView_->parent() == this ? QPoint() : pos();
    drawingView_->setGeometry(QRect(origin - QPoint(margin, margin), size() + QSize(2 * margin, 2 * margin)));
}

void AchievementBadgeView::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    placeDrawing();
}

void AchievementBadgeView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeDrawing();
}

void AchievementBadgeView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (drawingView_) drawingView_->show();
}

void AchievementBadgeView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (drawingView_ && drawingView_->parent() != this && isHidden()) drawingView_->hide();
}

AchievementDetailView::AchievementDetailView(AchievementDetailModel model, std::function<void()> onDismiss,
                                             AchievementShareActions shareActions, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), onDismiss_(std::move(onDismiss)) {
    setFixedSize(kWidth, kHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    const QColor tint = toQColor(model_.tierColor());

    if (model_.showsConfetti()) confetti_ = new AchievementConfettiView(this);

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
    // The rest, from the badge to the buttons, is one block centred in the room under the header: the
    // same stretch above and below it, and below it as much again as the spacing above the badge.
    column->addStretch(1);

    // 2. Badge, with the tinted shadow only when unlocked.
    auto* badge = new AchievementBadgeView(model_.badgeAssetName(), kBadgeSide, model_.badgeSaturation(),
                                           model_.badgeOpacity(), content_);
    if (model_.badgeShadowOpacity() > 0)
        badge->setShadow(AchievementBadgeView::Shadow{
            toQColor(model_.tierColor(), model_.badgeShadowOpacity()), kBadgeShadowRadius, QPoint(0, 10)});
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

    // 7. Buttons: Share when unlocked, Done (the default action), the column's spacing below the last
    // line.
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
    column->addStretch(1);
    // Given up first when a long name or summary needs the room.
    column->addSpacerItem(
        new QSpacerItem(0, column->spacing(), QSizePolicy::Minimum, QSizePolicy::Preferred));

    // The still parts under the confetti.
    for (QLabel* label : {headerSymbol_, headerLabel_, nameLabel_, summaryLabel_, progressLabel_, dateLabel_})
        if (label) paintFromCache(label, [label] { return label->text(); });
    paintFromCache(progressBar_, [bar = progressBar_] { return QString::number(bar->value()); });

    configurator_ = new AchievementWindowStyleConfigurator(this);
    placeConfetti();
}

void AchievementDetailView::placeConfetti() {
    if (!confetti_) return;
    content_->layout()->activate();
    // The pieces fall from under the header row, so that none passes over the unlocked title.
    const int top = std::max(headerLabel_->geometry().bottom(), closeButton_->geometry().bottom()) + 1;
    confetti_->setGeometry(QRect(0, top, width(), std::max(0, height() - top)));
}

AchievementDetailView::~AchievementDetailView() = default;

bool AchievementDetailView::hasBadgeArtwork() const {
    return badge_->hasArtwork();
}

void AchievementDetailView::dismiss() {
    if (onDismiss_) onDismiss_();
}

void AchievementDetailView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    content_->setGeometry(rect());
    placeConfetti();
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

void AchievementDetailView::paintEvent(QPaintEvent* event) {
    // The background changes only with the size and the palette; a confetti frame copies the few
    // places it touches.
    const qreal ratio = devicePixelRatioF();
    // Without a compositor the window is cut to the frame by a mask of whole pixels: a pixel the frame's
    // smooth edge covers only in part would show there with the black of a window that has no alpha.
    // Under the mask the frame's colour fills the whole rectangle.
    const bool translucent = window()->testAttribute(Qt::WA_TranslucentBackground);
    if (background_.size() != size() * ratio || background_.devicePixelRatio() != ratio ||
        backgroundPalette_ != palette().cacheKey() || backgroundTranslucent_ != translucent) {
        background_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
        background_.setDevicePixelRatio(ratio);
        background_.fill(translucent ? QColor(Qt::transparent) : palette().color(QPalette::Window));
        backgroundPalette_ = palette().cacheKey();
        backgroundTranslucent_ = translucent;
        QPainter painter(&background_);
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
    QPainter painter(this);
    // The bottom layer: a copy, not a blend (transparent only outside the rounded corners of a
    // translucent window).
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    drawParts(painter, background_, event->region());
}

}  // namespace corvane
