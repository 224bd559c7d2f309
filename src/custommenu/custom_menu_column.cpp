/*
 * Keeps one menu column's view state (hovered row, keyboard-focused row, open submenu, pending
 * hover switch) and turns clicks, arrow keys and pointer moves into changes of it. Submenus open
 * and close only through the presenter, fed by submenuChildren, and each change of the lit state
 * ends in changed(), which calls the view's onChange callback. Hovering a new row switches the
 * open submenu at once, or after kHoverSwitchDelay on the main loop when the pointer's last move
 * aims at the open submenu panel. The delayed switch looks its node up again by id. It runs only
 * if that row is still both pending and hovered. Every way out of the pending state goes through
 * cancelPendingHover, the destructor included, because the posted work captures this.
 */
#include "custommenu/custom_menu_column.h"

#include <algorithm>
#include <cmath>

#include "base/text.h"

namespace corvane {

CustomMenuColumnModel::CustomMenuColumnModel(Config config, CustomSubmenuEnvironment environment)
    : config_(std::move(config)),
      loop_(environment.loop),
      submenuPresenter_(std::make_unique<CustomSubmenuPresenter>(environment)) {}

CustomMenuColumnModel::~CustomMenuColumnModel() {
    // The posted hover switch captures this, so it is cancelled before the column goes.
    cancelPendingHover();
}

std::vector<const CustomMenuNode*> CustomMenuColumnModel::pasteOptionNodes() const {
    std::vector<const CustomMenuNode*> out;
    for (const auto& node : config_.nodes)
        if (node.presentation.isPasteOption()) out.push_back(&node);
    return out;
}

bool CustomMenuColumnModel::pasteOptionStripHasLine() const {
    const auto& nodes = config_.nodes;
    // Walks back to the last paste option. For example, [paste, paste, item] stops at i = 1, and
    // nodes[2] is no separator, so the answer is true. A paste option at the very end, or none at
    // all, gives false.
    for (std::size_t i = nodes.size(); i-- > 0;)
        if (nodes[i].presentation.isPasteOption()) return i + 1 < nodes.size() && !nodes[i + 1].isSeparator;
    return false;
}

std::vector<const CustomMenuNode*> CustomMenuColumnModel::selectableNodes() const {
    std::vector<const CustomMenuNode*> out;
    for (const auto& node : config_.nodes)
        if (node.isEnabled && !node.isSeparator) out.push_back(&node);
    return out;
}

void CustomMenuColumnModel::activateRow(const CustomMenuNode& node) {
    // The order decides: a primaryCommand wins even over a submenu, a plain command runs only for
    // a row without a submenu, and a row with neither only drops the pending hover. Without
    // onPerform a command is dropped silently.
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

CustomMenuNodeList CustomMenuColumnModel::submenuChildren(const CustomMenuNode& node) const {
    // The provider, when set, is asked on every call, so each opening gets fresh rows.
    auto children = node.childrenProvider ? node.childrenProvider() : node.children;
    const auto query = trimmed(config_.query);
    // A parent whose own title matches shows all its children. With query " pdf ", trimmed to
    // "pdf", a parent "PDF tools" shows everything, while "Export" shows only its children
    // filtered by "pdf".
    if (!query.empty() && !containsInsensitive(node.title, query))
        return filterCustomMenuNodes(query, children);
    return children;
}

void CustomMenuColumnModel::registerAnchor(const CustomMenuNode& node, AnchorRef rowView) {
    submenuPresenter_->registerAnchor(node.id, rowView);
}

void CustomMenuColumnModel::handleMoveCommand(CustomMenuMoveDirection direction) {
    cancelPendingHover();
    const auto selectable = selectableNodes();
    if (selectable.empty()) return;
    keyboardNavigationActive_ = true;
    // Stays empty when nothing is focused or the focused node is no longer selectable, as when it
    // was disabled or removed.
    std::optional<std::size_t> position;
    for (std::size_t i = 0; i < selectable.size(); ++i)
        if (keyboardFocusedNodeID_ && selectable[i]->id == *keyboardFocusedNodeID_) position = i;
    switch (direction) {
        case CustomMenuMoveDirection::down:
        case CustomMenuMoveDirection::up: {
            // No wrapping. Down starts at the first row and clamps at the last; up starts at the
            // last and clamps at the first. With 3 rows and focus at 2, down stays at 2; with no
            // focus, up goes to 2.
            std::size_t target;
            if (direction == CustomMenuMoveDirection::down)
                target = position ? std::min(*position + 1, selectable.size() - 1) : 0;
            else
                target = position ? (*position == 0 ? 0 : *position - 1) : selectable.size() - 1;
            keyboardFocusedNodeID_ = selectable[target]->id;
            // Moving up or down closes any open submenu.
            openSubmenuID_.reset();
            submenuPresenter_->dismiss();
            break;
        }
        case CustomMenuMoveDirection::right:
            // Right opens only the focused row's submenu. Left changes nothing, but still marks
            // keyboard navigation active and calls changed().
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

void CustomMenuColumnModel::recordPointerMove(ScreenPoint point) {
    // A repeated point is ignored, so the previous position stays the last distinct one and the
    // aim keeps a direction.
    if (currentPointerPosition_ && *currentPointerPosition_ == point) return;
    previousPointerPosition_ = currentPointerPosition_;
    currentPointerPosition_ = point;
}

void CustomMenuColumnModel::handleRowHover(const CustomMenuNode& node, bool inside, AnchorRef rowView) {
    if (!inside) {
        // Cleared only if this row is the hovered one, so an exit reported after the next row's
        // entry leaves the new hover alone.
        if (hoveredNodeID_ == node.id) hoveredNodeID_.reset();
        if (pendingHoverNodeID_ == node.id) cancelPendingHover();
        changed();
        return;
    }
    keyboardNavigationActive_ = false;
    hoveredNodeID_ = node.id;
    if (openSubmenuID_ == node.id) {
        // Back on the row whose submenu is open: a switch on its way is dropped.
        cancelPendingHover();
    } else if (openSubmenuID_ && isAimingAtOpenSubmenu()) {
        scheduleHoverSwitch(node, std::move(rowView), kHoverSwitchDelay);
    } else {
        scheduleHoverSwitch(node, std::move(rowView), 0);
    }
    changed();
}

void CustomMenuColumnModel::handlePreviewHover(bool hovering, const CustomMenuNode& node) {
    if (hovering)
        hoveredNodeID_ = node.id;
    else if (hoveredNodeID_ == node.id)
        hoveredNodeID_.reset();
    changed();
}

bool CustomMenuColumnModel::isAimingAtOpenSubmenu() const {
    if (!previousPointerPosition_ || !currentPointerPosition_) return false;
    const ScreenPoint previous = *previousPointerPosition_;
    const ScreenPoint current = *currentPointerPosition_;
    const PanelWindow* panel = submenuPresenter_->panel();
    const auto& side = submenuPresenter_->activeSide();
    // Only a visible panel with a known side can be aimed at.
    if (!panel || !panel->isVisible() || !side) return false;
    const ScreenRect frame = panel->frame();
    const double dx = current.x - previous.x;
    double edge = 0;
    if (*side == CustomSubmenuSide::right) {
        // Right-side submenu: the pointer must move right, and the near edge is the panel's left
        // side.
        if (!(dx > 0)) return false;
        edge = frame.minX();
    } else {
        if (!(dx < 0)) return false;
        edge = frame.maxX();
    }
    // Besides tiny moves, this keeps dx well away from zero for the division below.
    if (!(std::abs(dx) > kAimMinimumHorizontalMove)) return false;
    const double distance = edge - current.x;
    // A negative product means the pointer is already past the near edge.
    if (dx * distance < 0) return false;
    // Extends the last move to the edge. With previous (100, 50), current (110, 52) and minX 300:
    // dx = 10, distance = 190, y = 52 + 2/10·190 = 90, which must lie within minY − 24 … maxY +
    // 24.
    const double y = current.y + (current.y - previous.y) / dx * distance;
    return frame.minY() - kAimVerticalTolerance <= y && y <= frame.maxY() + kAimVerticalTolerance;
}

void CustomMenuColumnModel::scheduleHoverSwitch(const CustomMenuNode& node, AnchorRef rowView, double delay) {
    cancelPendingHover();
    pendingHoverNodeID_ = node.id;
    const std::string id = node.id;
    // Captures the id rather than the node, since replaceNode or startAgain may replace
    // config_.nodes before the delay ends; a node no longer shown makes the run a no-op.
    auto run = [this, id, rowView] {
        for (const auto& candidate : config_.nodes)
            if (candidate.id == id) {
                runPendingHover(candidate, rowView);
                return;
            }
    };
    // With zero delay, or with no loop, the switch runs synchronously.
    if (delay > 0 && loop_) {
        // Cancelled by this column before it goes (every way out of the pending state cancels it).
        pendingHoverWorkItem_ = loop_->postAfter(delay, std::move(run));
        return;
    }
    run();
}

void CustomMenuColumnModel::runPendingHover(const CustomMenuNode& node, AnchorRef rowView) {
    // A late run after the pointer left, or after another row became pending, does nothing.
    if (pendingHoverNodeID_ != node.id || hoveredNodeID_ != node.id) return;
    pendingHoverNodeID_.reset();
    pendingHoverWorkItem_.reset();
    switchSubmenuToRow(node, std::move(rowView));
}

void CustomMenuColumnModel::switchSubmenuToRow(const CustomMenuNode& node, AnchorRef rowView) {
    // Hovering a row without a submenu closes the open one.
    if (!node.hasSubmenu()) {
        openSubmenuID_.reset();
        submenuPresenter_->dismiss();
    } else {
        openSubmenuID_ = node.id;
        submenuPresenter_->present(submenuChildren(node), node.id, config_.query, config_.onPerform,
                                   rowView.lock(), config_.maxHeight, false);
    }
    changed();
}

void CustomMenuColumnModel::appear() {
    // Only when the config asks for it does the first selectable row take keyboard focus.
    if (!config_.initialKeyboardFocus) return;
    const auto selectable = selectableNodes();
    if (selectable.empty()) return;
    keyboardNavigationActive_ = true;
    keyboardFocusedNodeID_ = selectable.front()->id;
    changed();
}

// Leaves the ids untouched and calls no changed().
void CustomMenuColumnModel::disappear() {
    cancelPendingHover();
    submenuPresenter_->dismiss();
}

void CustomMenuColumnModel::closeSubmenus() {
    cancelPendingHover();
    openSubmenuID_.reset();
    // Keyboard focus is deliberately kept.
    hoveredNodeID_.reset();
    submenuPresenter_->dismiss();
    changed();
}

void CustomMenuColumnModel::replaceNode(const CustomMenuNode& node) {
    std::size_t i = 0;
    for (const auto& shown : config_.nodes) {
        if (shown.id != node.id) {
            ++i;
            continue;
        }
        // The rows are shared with the lists they came from: the column's list is a new one, with
        // every other row still shared.
        config_.nodes = config_.nodes.replacing(i, node);
        if (onNodeReplaced_) onNodeReplaced_(i);
        if (openSubmenuID_ == node.id)
            submenuPresenter_->replaceShownChildren(submenuChildren(config_.nodes[i]), node.id, config_.query,
                                                    config_.onPerform, config_.maxHeight);
        return;
    }
}

void CustomMenuColumnModel::startAgain(CustomMenuNodeList nodes,
                                       std::function<void(CustomMenuCommandPtr)> onPerform) {
    cancelPendingHover();
    // Dismissed before the nodes go, while the presenter still shows the old rows.
    submenuPresenter_->dismiss();
    config_.nodes = std::move(nodes);
    config_.onPerform = std::move(onPerform);
    openSubmenuID_.reset();
    hoveredNodeID_.reset();
    keyboardNavigationActive_ = false;
    keyboardFocusedNodeID_.reset();
    previousPointerPosition_.reset();
    currentPointerPosition_.reset();
    changed();
    // May focus the first row and call changed() a second time.
    appear();
}

bool CustomMenuColumnModel::isHighlighted(const std::string& nodeID) const {
    // A hovered row sets keyboardNavigationActive_ false, so the keyboard light drops once the
    // pointer enters a row.
    return hoveredNodeID_ == nodeID || openSubmenuID_ == nodeID ||
           (keyboardNavigationActive_ && keyboardFocusedNodeID_ == nodeID);
}

// Points into config_.nodes; it is valid only until the node list is replaced.
const CustomMenuNode* CustomMenuColumnModel::keyboardSelectedNode() const {
    if (!keyboardNavigationActive_ || !keyboardFocusedNodeID_) return nullptr;
    for (const auto& node : config_.nodes)
        if (node.id == *keyboardFocusedNodeID_) return &node;
    return nullptr;
}

void CustomMenuColumnModel::cancelPendingHover() {
    // Cancels the work, then resets both the item and the id, so runPendingHover's check fails
    // even for a run already under way.
    if (pendingHoverWorkItem_) pendingHoverWorkItem_->cancel();
    pendingHoverWorkItem_.reset();
    pendingHoverNodeID_.reset();
}

}  // namespace corvane
