#include "custommenu/custom_submenu_presenter.h"

#include <algorithm>

namespace corvane {

CustomSubmenuPresenter::CustomSubmenuPresenter(CustomSubmenuEnvironment environment)
    : environment_(environment) {}

CustomSubmenuPresenter::~CustomSubmenuPresenter() {
    dismiss();
}

std::optional<ScreenRect> CustomSubmenuPresenter::visibleFrameFor(const PanelWindow& window) const {
    if (!environment_.screens) return std::nullopt;
    const auto screens = environment_.screens->screens();
    if (screens.empty()) return std::nullopt;
    const ScreenRect frame = window.frame();
    const ScreenPoint centre{frame.x + frame.width / 2, frame.y + frame.height / 2};
    for (const Screen& screen : screens)
        if (screen.frame.contains(centre)) return screen.visibleFrame;
    return screens.front().visibleFrame;
}

void CustomSubmenuPresenter::present(std::vector<CustomMenuNode> children, const std::string& nodeID,
                                     const std::string& query,
                                     std::function<void(CustomMenuCommandPtr)> onPerform,
                                     std::shared_ptr<CustomSubmenuAnchor> anchorView, double maxHeight,
                                     bool openedByKeyboard) {
    if (!environment_.windows) return;
    std::shared_ptr<CustomSubmenuAnchor> anchor = std::move(anchorView);
    if (!anchor) {
        auto it = anchors_.find(nodeID);
        if (it != anchors_.end()) anchor = it->second.view.lock();
    }
    if (!anchor) return;
    PanelWindow* anchorWindow = anchor->window();
    if (!anchorWindow) return;
    if (activeNodeID_ == nodeID && panel_ && panel_->isVisible()) return;
    // Made at the first opening and kept: every submenu column has a presenter, most never open one.
    if (!panel_) panel_ = environment_.windows->makePanelWindow();

    const std::optional<ScreenRect> visible = visibleFrameFor(*anchorWindow);
    const double visibleHeight = visible ? visible->height : maxHeight;
    const double columnMaxHeight = std::min(std::max(visibleHeight - 16, 44.0), maxHeight);
    const double height =
        customMenuColumnHeight(children, kSubmenuBodyWidth, columnMaxHeight, 8, 0, environment_.measurer);
    const CustomSubmenuPlacement placement =
        placeCustomSubmenu(anchor->screenRect(), visible, height, maxHeight);

    CustomMenuColumnConfig config{
        std::move(children), query, kSubmenuBodyWidth, columnMaxHeight, 8, 0, openedByKeyboard,
        std::move(onPerform)};
    activeNodeID_ = nodeID;
    activeSide_ = placement.side;
    if (panel_->parentWindow() != anchorWindow) {
        panel_->setParentWindow(nullptr);
        panel_->setParentWindow(anchorWindow);
    }
    // The new column replaces the old one (and with it any deeper panel) before the panel moves.
    content_.reset();
    if (environment_.content)
        content_ =
            environment_.content->makeSubmenuContent(*panel_, std::move(config), environment_, placement);
    panel_->setFrame(placement.frame);
    panel_->show(openedByKeyboard);
}

void CustomSubmenuPresenter::dismiss() {
    activeNodeID_.reset();
    activeSide_.reset();
    if (!panel_) return;
    // A panel that held the keyboard hands it back to the window it was opened from: losing the focus
    // to nobody would read as a click elsewhere and close the whole panel.
    PanelWindow* parent = panel_->parentWindow();
    if (panel_->isVisible() && parent && parent->isVisible() && environment_.windows &&
        environment_.windows->keyWindow() == panel_->windowId())
        parent->show(true);
    panel_->setParentWindow(nullptr);
    if (panel_->isVisible()) panel_->orderOut();
    content_.reset();
}

void CustomSubmenuPresenter::registerAnchor(const std::string& nodeID,
                                            std::weak_ptr<CustomSubmenuAnchor> view) {
    anchors_[nodeID] = WeakAnchor{std::move(view)};
}

}  // namespace corvane
