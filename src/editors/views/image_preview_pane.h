// The image editor's preview: the rendered image fitted into the pane with its size badge, or, when
// the render failed, the reason in its place.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include "editors/image_preview_layout.h"
#include "editors/image_renderer.h"

namespace corvane {

class ImagePreviewPane : public QWidget {
    Q_OBJECT
  public:
    explicit ImagePreviewPane(QWidget* parent = nullptr);

    // The longest side a preview render needs: the pane's image area in device pixels.
    double previewMaxSide() const;
    // Shows a new render (the previous one is dropped).
    void show(const ImageRenderResult& rendered);
    // Shows the empty pane (while the picture is read).
    void clear();

    const QString& badgeText() const { return badge_; }
    const QString& errorText() const { return error_; }
    const ImagePreviewLayout& layout() const { return layout_; }
    // The badge's capsule, in pane coordinates (empty while an error shows).
    QRectF badgeRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage fitted_;  // the render scaled once to its place in the pane
    ImagePreviewLayout layout_;
    QString badge_;
    QString error_;
};

}  // namespace corvane
