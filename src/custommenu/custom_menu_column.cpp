#include "custommenu/custom_menu_column.h"

#include <algorithm>

#include "base/text.h"

namespace corvane {

CustomMenuColumnModel::CustomMenuColumnModel(Config config, std::unique_ptr<CustomSubmenuPresenter> presenter)
    : config_(std::move(config)),
      submenuPresenter_(presenter ? std::move(presenter) : std::make_unique<StandInSubmenuPresenter>()) {}

std::vector<const CustomMenuNode*> CustomMenuColumnModel::selectableNodes() const {
    std::vector<const CustomMenuNode*> out;
    for (const auto& node : config_.nodes)
        if (node.isEnabled && !node.isSeparator) out.push_back(&node);
    return out;
}

void CustomMenuColumnModel::activateRow(const CustomMenuNode& node) {
    cancelPendingHover();
    if (node.primaryCommand) {
        if (config_.onPerform) config_.onPerform(node.primaryCommand);
        return;
    }
    if (node.command && !node.hasSubmenu()) {
        if (config_.onPerform) config_.onPerform(node.command);
        return;
    }
    if (node.hasSubmenu()) {
        openSubmenuID_ = node.id;
        submenuPresenter_->present(submenuChildren(node), node.id, config_.query, config_.onPerform, nullptr,
                                   config_.maxHeight, false);
        changed();
    }
}

std::vector<CustomMenuNode> CustomMenuColumnModel::submenuChildren(const CustomMenuNode& node) const {
    auto children = node.childrenProvider ? node.childrenProvider() : node.children;
    const auto query = trimmed(config_.query);
    if (!query.empty() && !containsInsensitive(node.title, query))
        return filterCustomMenuNodes(query, children);
    return children;
}

void CustomMenuColumnModel::registerAnchor(const CustomMenuNode& node, const void* rowView) {
    submenuPresenter_->registerAnchor(node.id, rowView);
}

void CustomMenuColumnModel::handleMoveCommand(CustomMenuMoveDirection direction) {
    cancelPendingHover();
    const auto selectable = selectableNodes();
    if (selectable.empty()) return;
    keyboardNavigationActive_ = true;
    std::optional<std::size_t> position;
    for (std::size_t i = 0; i < selectable.size(); ++i)
        if (keyboardFocusedNodeID_ && selectable[i]->id == *keyboardFocusedNodeID_) position = i;
    switch (direction) {
        case CustomMenuMoveDirection::down:
        case CustomMenuMoveDirection::up: {
            std::size_t target;
            if (direction == CustomMenuMoveDirection::down)
                target = position ? std::min(*position + 1, selectable.size() - 1) : 0;
            else
                target = position ? (*position == 0 ? 0 : *position - 1) : selectable.size() - 1;
            keyboardFocusedNodeID_ = selectable[target]->id;
            openSubmenuID_.reset();
            submenuPresenter_->dismiss();
            break;
        }
        case CustomMenuMoveDirection::right:
            if (position && selectable[*position]->hasSubmenu()) {
                const CustomMenuNode& node = *selectable[*position];
                openSubmenuID_ = node.id;
                submenuPresenter_->present(submenuChildren(node), node.id, config_.query, config_.onPerform,
                                           nullptr, config_.maxHeight, true);
            }
            break;
        case CustomMenuMoveDirection::left:
            break;
    }
    changed();
}

void CustomMenuColumnModel::handleRowHover(const CustomMenuNode& node, bool inside) {
    if (inside) {
        keyboardNavigationActive_ = false;
        hoveredNodeID_ = node.id;
    } else {
        if (hoveredNodeID_ == node.id) hoveredNodeID_.reset();
        if (pendingHoverNodeID_ == node.id) cancelPendingHover();
    }
    changed();
}

void CustomMenuColumnModel::appear() {
    if (!config_.initialKeyboardFocus) return;
    const auto selectable = selectableNodes();
    if (selectable.empty()) return;
    keyboardNavigationActive_ = true;
    keyboardFocusedNodeID_ = selectable.front()->id;
    changed();
}

void CustomMenuColumnModel::disappear() {
    cancelPendingHover();
    submenuPresenter_->dismiss();
}

void CustomMenuColumnModel::closeSubmenus() {
    cancelPendingHover();
    openSubmenuID_.reset();
    hoveredNodeID_.reset();
    submenuPresenter_->dismiss();
    changed();
}

bool CustomMenuColumnModel::isHighlighted(const std::string& nodeID) const {
    return hoveredNodeID_ == nodeID || openSubmenuID_ == nodeID ||
           (keyboardNavigationActive_ && keyboardFocusedNodeID_ == nodeID);
}

const CustomMenuNode* CustomMenuColumnModel::keyboardSelectedNode() const {
    if (!keyboardNavigationActive_ || !keyboardFocusedNodeID_) return nullptr;
    for (const auto& node : config_.nodes)
        if (node.id == *keyboardFocusedNodeID_) return &node;
    return nullptr;
}

void CustomMenuColumnModel::cancelPendingHover() {
    pendingHoverNodeID_.reset();
}

}  // namespace corvane
