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

namespace corvane {

enum class CustomMenuMoveDirection { up, down, left, right };

// Shows one submenu beside its row for one column; each column owns one.
class CustomSubmenuPresenter {
  public:
    virtual ~CustomSubmenuPresenter() = default;
    // `anchor` is the row's view when the caller has it; none lets the presenter look it up among the
    // anchors registered for `nodeID`.
    virtual void present(std::vector<CustomMenuNode> children, const std::string& nodeID,
                         const std::string& query, std::function<void(CustomMenuCommandPtr)> onPerform,
                         const void* anchor, double maxHeight, bool openedByKeyboard) = 0;
    virtual void dismiss() = 0;
    // Makes `anchor` the row view that a submenu of `nodeID` is shown beside.
    virtual void registerAnchor(const std::string& nodeID, const void* anchor) = 0;
    virtual std::optional<std::string> activeNodeID() const = 0;
};

// Remembers which submenu is open without showing one: the panel's submenus are not drawn yet.
class StandInSubmenuPresenter : public CustomSubmenuPresenter {
  public:
    void present(std::vector<CustomMenuNode> children, const std::string& nodeID, const std::string&,
                 std::function<void(CustomMenuCommandPtr)>, const void*, double,
                 bool openedByKeyboard) override {
        active_ = nodeID;
        children_ = std::move(children);
        byKeyboard_ = openedByKeyboard;
    }
    void dismiss() override {
        active_.reset();
        children_.clear();
    }
    void registerAnchor(const std::string& nodeID, const void* anchor) override { anchors_[nodeID] = anchor; }
    std::optional<std::string> activeNodeID() const override { return active_; }
    const std::vector<CustomMenuNode>& children() const { return children_; }
    bool openedByKeyboard() const { return byKeyboard_; }
    const void* anchor(const std::string& nodeID) const {
        auto it = anchors_.find(nodeID);
        return it == anchors_.end() ? nullptr : it->second;
    }

  private:
    std::optional<std::string> active_;
    std::vector<CustomMenuNode> children_;
    bool byKeyboard_ = false;
    std::map<std::string, const void*> anchors_;
};

class CustomMenuColumnModel {
  public:
    struct Config {
        std::vector<CustomMenuNode> nodes;
        std::string query;
        double width = 420;
        double maxHeight = 0;
        double verticalPadding = 0;
        double bottomPadding = 0;
        bool initialKeyboardFocus = false;
        std::function<void(CustomMenuCommandPtr)> onPerform;
    };

    CustomMenuColumnModel(Config config, std::unique_ptr<CustomSubmenuPresenter> presenter);

    const std::vector<CustomMenuNode>& nodes() const { return config_.nodes; }
    const Config& config() const { return config_; }
    // Runs after every change of the view state, so that the view can redraw its lights.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // Enabled non-separator nodes, in order: the keyboard's targets.
    std::vector<const CustomMenuNode*> selectableNodes() const;
    // A click on a standard row or a preview card.
    void activateRow(const CustomMenuNode& node);
    // The provider's rows (asked again at every opening) or the eager children; filtered by the trimmed
    // query only when the parent's own title does not contain it.
    std::vector<CustomMenuNode> submenuChildren(const CustomMenuNode& node) const;
    void registerAnchor(const CustomMenuNode& node, const void* rowView);
    void handleMoveCommand(CustomMenuMoveDirection direction);
    // The pointer entered (true) or left a standard row.
    void handleRowHover(const CustomMenuNode& node, bool inside);
    void appear();
    void disappear();
    // "Close every submenu": hover and open-submenu lights go, the keyboard selection stays.
    void closeSubmenus();

    // The row's light: hovered, its submenu open, or keyboard-selected.
    bool isHighlighted(const std::string& nodeID) const;
    // The node the keyboard selection shows, when it is shown.
    const CustomMenuNode* keyboardSelectedNode() const;

    const std::optional<std::string>& openSubmenuID() const { return openSubmenuID_; }
    const std::optional<std::string>& hoveredNodeID() const { return hoveredNodeID_; }
    bool keyboardNavigationActive() const { return keyboardNavigationActive_; }
    const std::optional<std::string>& keyboardFocusedNodeID() const { return keyboardFocusedNodeID_; }
    const Uuid& hoverScopeID() const { return hoverScopeID_; }
    CustomSubmenuPresenter& submenuPresenter() { return *submenuPresenter_; }

  private:
    void cancelPendingHover();
    void changed() {
        if (onChange_) onChange_();
    }

    Config config_;
    std::optional<std::string> openSubmenuID_;
    std::optional<std::string> hoveredNodeID_;
    bool keyboardNavigationActive_ = false;
    Uuid hoverScopeID_ = Uuid::random();
    std::optional<std::string> pendingHoverNodeID_;
    std::unique_ptr<CustomSubmenuPresenter> submenuPresenter_;
    std::optional<std::string> keyboardFocusedNodeID_;
    std::function<void()> onChange_;
};

}  // namespace corvane
