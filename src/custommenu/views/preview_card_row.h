// A clip's preview in its submenu: a card with a small caption over the clip's text or picture, lit
// while the pointer is over it, that runs the row when clicked anywhere (also on its text).
#pragma once

#include <QImage>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "custommenu/custom_menu_node.h"
#include "menu/clip_preview_picture.h"

namespace corvane {

class PlainPreviewText;
class RichClipboardPreviewText;

class PreviewCardRow : public QWidget {
    Q_OBJECT
  public:
    enum class Kind { text, image };

    // The kind follows the node's presentation (an image preview, else text). `rowHeight` is the row's
    // estimated height; the content takes it less the caption and paddings. `onActivate` runs on a
    // click released over the card, `onHover` when the pointer enters and leaves it.
    PreviewCardRow(const CustomMenuNode& node, int rowHeight, std::function<void()> onActivate,
                   std::function<void(bool hovering)> onHover, QWidget* parent = nullptr);

    Kind kind() const { return kind_; }
    // Whether the card is drawn lit; the column decides, from its hovered row.
    void setLit(bool lit);
    bool isLit() const { return lit_; }

    // The rich text view, when the preview shows rich text.
    RichClipboardPreviewText* richText() const { return richText_; }
    // The lines of a plain text preview as they are drawn; empty for rich text and pictures.
    QStringList shownTextLines() const;
    // The picture of an image preview, decoded at the card's size off the main thread; null without one
    // and until it is decoded.
    const QImage& image() const;
    // The picture's decode state, shared with the clip's other cards; none without a picture.
    const std::shared_ptr<ClipPreviewPicture>& picture() const { return picture_; }
    // The card's rectangle inside the row.
    QRect cardRect() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    // Has the picture decoded, unless another card began that already, and drawn when it is there.
    void requestPicture();

    Kind kind_;
    bool lit_ = false;
    bool pressed_ = false;
    std::function<void()> onActivate_;
    std::function<void(bool)> onHover_;
    RichClipboardPreviewText* richText_ = nullptr;
    PlainPreviewText* plainText_ = nullptr;
    std::shared_ptr<ClipPreviewPicture> picture_;
    SharedBytes png_;
    QSize pictureBox_;
    QWidget* pictureView_ = nullptr;
};

}  // namespace corvane
