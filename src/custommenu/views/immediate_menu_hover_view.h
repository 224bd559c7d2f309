// A standard row of the custom panel drawn like a native menu item (check mark or icon, title, shortcut,
// submenu chevron), reporting pointer entry, exit, movement and a release inside it; and the registry that
// lights one row per column the moment the pointer enters it.
#pragma once

#include <QIcon>
#include <QPointer>
#include <QStaticText>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "custommenu/custom_menu_node.h"
#include "custommenu/custom_submenu_presenter.h"
#include "platform/menu.h"
#include "platform/screens.h"

namespace corvane {

class ImmediateMenuHoverView : public QWidget {
    Q_OBJECT
  public:
    explicit ImmediateMenuHoverView(QWidget* parent = nullptr);
    ~ImmediateMenuHoverView() override;

    std::string scopeID;
    // Converts pointer positions to placement coordinates; without it they stay in desktop coordinates.
    Screens* screens = nullptr;
    std::function<void(bool inside, ImmediateMenuHoverView* view)> onHover = [](bool,
                                                                                ImmediateMenuHoverView*) {};
    std::function<void(ScreenPoint)> onPointerMove = [](ScreenPoint) {};
    std::function<void()> onActivate = [] {};

    void configure(const CustomMenuNode& node);
    // This row as the place a submenu opens beside; it lives as long as the row.
    std::shared_ptr<CustomSubmenuAnchor> anchor() const { return anchor_; }
    void setHighlighted(bool highlighted);
    bool highlighted() const { return highlighted_; }

    // What configure chose, for the accessibility layer and tests.
    const QString& title() const { return title_; }
    const QString& shortcutText() const { return shortcut_; }
    bool showsShortcut() const { return !shortcut_.isEmpty(); }
    bool showsChevron() const { return chevron_; }
    bool showsCheckmark() const { return checkmark_; }
    bool iconIsTintedSecondary() const { return tinted_; }
    int repaintRequests() const { return repaintRequests_; }
    // The title as the last paint cut it.
    QString shownTitle() const { return titleText_.text(); }

    QSize sizeHint() const override { return {420, 24}; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void forgetShapedTexts();
    ScreenPoint screenPosition(QPointF global) const;
    // The pointer entered: this row lights (and every other of its column goes dark), then the column
    // hears of it.
    void enter();

    std::shared_ptr<CustomSubmenuAnchor> anchor_;
    bool highlighted_ = false;
    QString title_;
    QString shortcut_;
    // The title as cut to `titleRoom_` pixels and the shortcut, shaped once; -1: not shaped yet.
    QStaticText titleText_;
    int titleRoom_ = -1;
    qreal titleLineHeight_ = 0;
    QStaticText shortcutText_;
    bool shortcutShaped_ = false;
    int shortcutWidth_ = 0;
    qreal shortcutLineHeight_ = 0;
    QIcon icon_;
    bool chevron_ = false;
    bool checkmark_ = false;
    bool tinted_ = false;
    int repaintRequests_ = 0;
    // The row appeared under the resting pointer: its entry waits for the pointer to move.
    bool entryAwaitsMove_ = false;
};

// Per column (scope), weak references to its row views. A scope whose rows are all gone is forgotten,
// so a new column per keystroke leaves nothing behind.
namespace ImmediateMenuHoverRegistry {
void registerView(ImmediateMenuHoverView* view, const std::string& scope);
// Lights `view` and switches off every other live row of the same scope.
void activate(ImmediateMenuHoverView* view, const std::string& scope);
// The live rows of a scope (none when the scope is not kept).
std::vector<ImmediateMenuHoverView*> views(const std::string& scope);
std::size_t scopeCount();
}  // namespace ImmediateMenuHoverRegistry

}  // namespace corvane
