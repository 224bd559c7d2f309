// What a submenu panel shows: the bubble (filled with the panel's surface, its arrow at the row), the
// submenu's column clipped to it, and the bubble's outline on top; and the factory that puts a new one
// into a panel at every opening.
#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include "custommenu/custom_submenu_presenter.h"
#include "platform/notification_center.h"

namespace corvane {

class CustomMenuColumnView;

QPainterPath customSubmenuBubblePainterPath(CustomSubmenuSide side, double arrowCenterY, double width,
                                            double height);

class CustomSubmenuPanelContent : public QWidget {
    Q_OBJECT
  public:
    // `content` becomes a child, framed to `bodyWidth` × `height` beside the arrow's 12-wide spacer.
    // `translucent`: the window shows what lies outside the bubble; otherwise the window itself is cut
    // to the bubble and the outline is drawn inside that cut.
    CustomSubmenuPanelContent(CustomSubmenuSide side, double arrowCenterY, double bodyWidth, double height,
                              QWidget* content, bool translucent, QWidget* parent = nullptr);

    CustomSubmenuSide side() const { return side_; }
    double arrowCenterY() const { return arrowCenterY_; }
    QPainterPath bubblePath() const;
    QWidget* content() const { return content_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    CustomSubmenuSide side_;
    double arrowCenterY_;
    bool translucent_;
    QWidget* content_;
    QWidget* outline_;
};

// Submenu columns in bubbles, in the toolkit's panel windows.
class QtCustomSubmenuContentFactory : public CustomSubmenuContentFactory {
  public:
    explicit QtCustomSubmenuContentFactory(NotificationCenter* center) : center_(center) {}
    std::unique_ptr<CustomSubmenuContent> makeSubmenuContent(
        PanelWindow& panel, CustomMenuColumnConfig config, const CustomSubmenuEnvironment& environment,
        const CustomSubmenuPlacement& placement) override;

  private:
    NotificationCenter* center_;
};

}  // namespace corvane
