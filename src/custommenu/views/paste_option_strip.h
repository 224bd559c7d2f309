// The paste options of a clip's submenu as one strip of large buttons, each an icon over a two-line
// label, with a hairline under the strip when more rows follow.
#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "custommenu/custom_menu_node.h"
#include "custommenu/paste_option.h"

namespace corvane {

class PasteOptionIconButton : public QAbstractButton {
    Q_OBJECT
  public:
    static constexpr int kHeight = static_cast<int>(pasteOptionButtonHeight(kPasteOptionLabelLineHeight));
    // A disabled button is drawn at this opacity and does nothing when clicked.
    static constexpr double kDisabledOpacity = 0.45;

    PasteOptionIconButton(std::string title, std::string systemImage, bool isEnabled,
                          std::function<void()> action, QWidget* parent = nullptr);

    const std::string& title() const { return title_; }
    const std::string& systemImage() const { return systemImage_; }
    bool isHovering() const { return isHovering_; }
    // Drawn as under the pointer while the arrow keys have selected it.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    std::string title_;
    std::string systemImage_;
    std::function<void()> action_;
    bool isHovering_ = false;
    bool selected_ = false;
};

class PasteOptionStripRow : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kStripHeight = static_cast<int>(pasteOptionStripHeight(kPasteOptionLabelLineHeight));
    static constexpr int kLineHeight = 9;

    // One button per node, in order: enabled when the node is enabled and has a command, which a click
    // hands to `onPerform`. `lineBelow` adds the hairline under the strip.
    PasteOptionStripRow(std::vector<CustomMenuNode> pasteOptionNodes, bool lineBelow,
                        std::function<void(CustomMenuCommandPtr)> onPerform, QWidget* parent = nullptr);

    const std::vector<PasteOptionIconButton*>& buttons() const { return buttons_; }
    // Marks the button of the node the arrow keys selected; none clears the mark.
    void setSelectedNode(const std::string& nodeID);
    bool hasLineBelow() const { return lineBelow_; }

  private:
    std::vector<PasteOptionIconButton*> buttons_;
    bool lineBelow_;
};

}  // namespace corvane
