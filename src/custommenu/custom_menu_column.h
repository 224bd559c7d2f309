// The state and decisions of one column of the custom panel, apart from its widgets: which row is
// hovered, which holds the keyboard selection, which row's submenu is open, what a click or an arrow
// key does. The column's view draws from it and forwards pointer and key input to it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "custommenu/custom_menu_node.h"
#include "custommenu/custom_submenu_presenter.h"
#include "platform/main_loop.h"

namespace corvane {

enum class CustomMenuMoveDirection { up, down, left, right };

class CustomMenuColumnModel {
  public:
    using Config = CustomMenuColumnConfig;
    using AnchorRef = std::weak_ptr<CustomSubmenuAnchor>;

    // How long a switch waits while the pointer travels towards the open submenu.
    static constexpr double kHoverSwitchDelay = 0.34;
    // Less horizontal movement than this is no travel towards a side.
    static constexpr double kAimMinimumHorizontalMove = 0.15;
    // The aim may pass this far above or below the submenu panel.
    static constexpr double kAimVerticalTolerance = 24;

    // The column's presenter is made over `environment`, which is also what its submenus get.
    CustomMenuColumnModel(Config config, CustomSubmenuEnvironment environment);
    ~CustomMenuColumnModel();
    CustomMenuColumnModel(const CustomMenuColumnModel&) = delete;
    CustomMenuColumnModel& operator=(const CustomMenuColumnModel&) = delete;

    const CustomMenuNodeList& nodes() const { return config_.nodes; }
    const Config& config() const { return config_; }
    // Runs after every change of the view state, so that the view can redraw its lights.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Runs when replaceNode gave the row at an index its new node, so that the view redraws that row.
    void setOnNodeReplaced(std::function<void(std::size_t)> replaced) {
        onNodeReplaced_ = std::move(replaced);
    }

    // The nodes drawn together as one strip of paste options, in order.
    std::vector<const CustomMenuNode*> pasteOptionNodes() const;
    // Whether a line closes the strip: the last paste option is followed by a row that is not a separator.
    bool pasteOptionStripHasLine() const;
    // Enabled non-separator nodes, in order: the keyboard's targets.
    std::vector<const CustomMenuNode*> selectableNodes() const;
    // A click on a standard row or a preview card.
    void activateRow(const CustomMenuNode& node);
    // The provider's rows (asked again at every opening) or the eager children; filtered by the trimmed
    // query only when the parent's own title does not contain it.
    CustomMenuNodeList submenuChildren(const CustomMenuNode& node) const;
    void registerAnchor(const CustomMenuNode& node, AnchorRef rowView);
    void handleMoveCommand(CustomMenuMoveDirection direction);

    // Pointer movement over the rows, in placement coordinates; the row views report a move before the
    // entry or exit it caused.
    void recordPointerMove(ScreenPoint point);
    // The pointer entered (true) or left a standard row: its light, and the switch of the open submenu
    // to this row's, at once or, while the pointer heads for the open submenu, after a short wait.
    void handleRowHover(const CustomMenuNode& node, bool inside, AnchorRef rowView = {});
    // A preview card lights itself only.
    void handlePreviewHover(bool hovering, const CustomMenuNode& node);
    // Whether the line through the last two pointer positions meets the open submenu's near side.
    bool isAimingAtOpenSubmenu() const;
    void scheduleHoverSwitch(const CustomMenuNode& node, AnchorRef rowView, double delay);
    void runPendingHover(const CustomMenuNode& node, AnchorRef rowView);
    void switchSubmenuToRow(const CustomMenuNode& node, AnchorRef rowView);
    void cancelPendingHover();
    void appear();
    void disappear();
    // "Close every submenu": hover and open-submenu lights go, the keyboard selection stays.
    void closeSubmenus();
    // The row of `node`'s id, when the column shows it, takes `node`'s place; its submenu, when open,
    // shows the new children at once. Nothing else changes: no light, selection or other submenu.
    void replaceNode(const CustomMenuNode& node);
    // The column shown again at another opening of the panel, over rows that show the same: it takes
    // that opening's nodes and command runner, and starts as a new column does (no light, no keyboard
    // selection, no pointer positions, no submenu).
    void startAgain(CustomMenuNodeList nodes, std::function<void(CustomMenuCommandPtr)> onPerform);

    // The row's light: hovered, its submenu open, or keyboard-selected.
    bool isHighlighted(const std::string& nodeID) const;
    // The node the keyboard selection shows, when it is shown.
    const CustomMenuNode* keyboardSelectedNode() const;

    const std::optional<std::string>& openSubmenuID() const { return openSubmenuID_; }
    const std::optional<std::string>& hoveredNodeID() const { return hoveredNodeID_; }
    bool keyboardNavigationActive() const { return keyboardNavigationActive_; }
    const std::optional<std::string>& keyboardFocusedNodeID() const { return keyboardFocusedNodeID_; }
    const Uuid& hoverScopeID() const { return hoverScopeID_; }
    const std::optional<std::string>& pendingHoverNodeID() const { return pendingHoverNodeID_; }
    const std::optional<ScreenPoint>& previousPointerPosition() const { return previousPointerPosition_; }
    const std::optional<ScreenPoint>& currentPointerPosition() const { return currentPointerPosition_; }
    CustomSubmenuPresenter& submenuPresenter() { return *submenuPresenter_; }
    const CustomSubmenuPresenter& submenuPresenter() const { return *submenuPresenter_; }

  private:
    void changed() {
        if (onChange_) onChange_();
    }

    Config config_;
    std::optional<std::string> openSubmenuID_;
    std::optional<std::string> hoveredNodeID_;
    bool keyboardNavigationActive_ = false;
    Uuid hoverScopeID_ = Uuid::random();
    std::optional<std::string> pendingHoverNodeID_;
    WorkItemPtr pendingHoverWorkItem_;
    std::optional<ScreenPoint> previousPointerPosition_;
    std::optional<ScreenPoint> currentPointerPosition_;
    MainLoop* loop_;
    std::unique_ptr<CustomSubmenuPresenter> submenuPresenter_;
    std::optional<std::string> keyboardFocusedNodeID_;
    std::function<void()> onChange_;
    std::function<void(std::size_t)> onNodeReplaced_;
};

}  // namespace corvane
