/*
 * Paints the image editor's preview pane: a fixed-size rounded box holding either a render, placed
 * where imagePreviewLayout puts it and topped by a size badge, or the render's error text. show
 * stores a pre-scaled image, the layout, the badge and the error, and paintEvent only draws what
 * is stored. clear and a failed render empty the image, badge and layout, so nothing stale is
 * drawn. Scaling happens once per show at the device pixel ratio, so painting never rescales.
 */
#include "editors/views/image_preview_pane.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "editors/views/view_style.h"

namespace corvane {

namespace {

constexpr double kBadgePaddingX = 9;
constexpr double kBadgePaddingY = 5;

QFont badgeFont() {
    return systemFont(11, QFont::Medium);
}

}  // namespace

ImagePreviewPane::ImagePreviewPane(QWidget* parent) : QWidget(parent) {
    setFixedSize(int(ImagePreviewLayout::kPaneWidth), int(ImagePreviewLayout::kPaneHeight));
}

void ImagePreviewPane::show(const ImageRenderResult& rendered) {
    if (!rendered.ok()) {
        fitted_ = QImage();
        badge_.clear();
        error_ = QString::fromStdString(renderErrorText(*rendered.error));
        layout_ = ImagePreviewLayout{};
        update();
        return;
    }
    error_.clear();
    // The badge and the box follow the full render, also when the preview was made smaller.
    const PixelSize size = rendered.fullSize;
    layout_ = imagePreviewLayout(size);
    badge_ = QString::fromStdString(previewBadgeText(size));
    // The target is in device pixels and at least 1×1, e.g. a 200-wide box at ratio 2 scales to
    // 400 pixels.
    const QSize target(std::max(1, int(std::lround(layout_.image.width * devicePixelRatioF()))),
                       std::max(1, int(std::lround(layout_.image.height * devicePixelRatioF()))));
    // The image fills the layout's box exactly, whatever its proportions.
    fitted_ = rendered.image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // With this ratio set, drawImage maps the device pixels onto the logical box one to one.
    fitted_.setDevicePixelRatio(devicePixelRatioF());
    update();
}

void ImagePreviewPane::clear() {
    fitted_ = QImage();
    badge_.clear();
    error_.clear();
    layout_ = ImagePreviewLayout{};
    update();
}

double ImagePreviewPane::previewMaxSide() const {
    // The longer pane side minus both margins, rounded up in device pixels.
    const double area = std::max(ImagePreviewLayout::kPaneWidth, ImagePreviewLayout::kPaneHeight) -
                        2 * ImagePreviewLayout::kMargin;
    return std::ceil(area * devicePixelRatioF());
}

QRectF ImagePreviewPane::badgeRect() const {
    // With no badge text the rect is empty; paintEvent only reaches the badge after an image was
    // shown.
    if (badge_.isEmpty()) return {};
    const QFontMetricsF metrics(badgeFont());
    const double width = metrics.horizontalAdvance(badge_) + 2 * kBadgePaddingX;
    const double height = metrics.height() + 2 * kBadgePaddingY;
    // The capsule is anchored at the layout's right and bottom edges and grows left and up with
    // the text.
    return {layout_.badgeRight - width, layout_.badgeBottom - height, width, height};
}

void ImagePreviewPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pane = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath background;
    background.addRoundedRect(pane, 12, 12);
    painter.fillPath(background, palette().color(QPalette::Base));
    QColor separator = palette().color(QPalette::Mid);
    separator.setAlphaF(0.7f);
    painter.setPen(QPen(separator, 1));
    painter.drawPath(background);

    QColor secondary = palette().color(QPalette::WindowText);
    secondary.setAlphaF(0.6f);
    if (!error_.isEmpty()) {
        painter.setPen(secondary);
        painter.setFont(systemFont(13, QFont::Normal));
        painter.drawText(rect().adjusted(36, 36, -36, -36), Qt::AlignCenter | Qt::TextWordWrap, error_);
        return;
    }
    // With no image (cleared or not yet shown), only the empty box is drawn.
    if (fitted_.isNull()) return;
    painter.drawImage(QRectF(layout_.image.x, layout_.image.y, layout_.image.width, layout_.image.height),
                      fitted_);

    // The badge: a translucent capsule of the window colour.
    const QRectF badge = badgeRect();
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(0.78f);
    QPainterPath capsule;
    capsule.addRoundedRect(badge, badge.height() / 2, badge.height() / 2);
    painter.fillPath(capsule, material);
    painter.setPen(secondary);
    painter.setFont(badgeFont());
    painter.drawText(badge, Qt::AlignCenter, badge_);
}

}  // namespace corvane
