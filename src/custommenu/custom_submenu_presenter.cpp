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

void CustomSubmenuPresenter::present(CustomMenuNodeList children, const std::string& nodeID,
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

    CustomMenuColumnConfig config{.nodes = std::move(children),
                                  .query = query,
                                  .width = kSubmenuBodyWidth,
                                  .maxHeight = columnMaxHeight,
                                  .verticalPadding = 8,
                                  .bottomPadding = 0,
                                  .initialKeyboardFocus = openedByKeyboard,
                                  .onPerform = std::move(onPerform)};
    activeNodeID_ = nodeID;
    activeSide_ = placement.side;
    activeByKeyboard_ = openedByKeyboard;
    if (panel_->parentWindow() != anchorWindow) {
        panel_->setParentWindow(nullptr);
        panel_->setParentWindow(anchorWindow);
    }
    // The new column replaces the old one (and with it any deeper panel) before the panel moves. A shown
    // panel is taken off the screen for the move: moved while shown, a shaped window leaves its old
    // picture on the windows below it (seen on X servers without a compositor).
    if (panel_->isVisible()) {
        returnKeyboardTo(anchorWindow);
        panel_->orderOut();
    }
    content_.reset();
    if (environment_.content)
        content_ =
            environment_.content->makeSubmenuContent(*panel_, std::move(config), environment_, placement);
    panel_->setFrame(placement.frame);
    panel_->show(openedByKeyboard);
}

void CustomSubmenuPresenter::replaceShownChildren(CustomMenuNodeList children, const std::string& nodeID,
                                                  const std::string& query,
                                                  std::function<void(CustomMenuCommandPtr)> onPerform,
                                                  double maxHeight) {
    if (activeNodeID_ != nodeID || !panel_ || !panel_->isVisible()) return;
    // Presented again over the same row, so that the panel takes the height of its new rows.
    activeNodeID_.reset();
    present(std::move(children), nodeID, query, std::move(onPerform), nullptr, maxHeight, activeByKeyboard_);
}

void CustomSubmenuPresenter::dismiss() {
    activeNodeID_.reset();
    activeSide_.reset();
    if (!panel_) return;
    if (panel_->isVisible()) returnKeyboardTo(panel_->parentWindow());
    panel_->setParentWindow(nullptr);
    if (panel_->isVisible()) panel_->orderOut();
    content_.reset();
}

void CustomSubmenuPresenter::returnKeyboardTo(PanelWindow* window) {
    // A panel that holds the keyboard, itself or through a deeper panel, hands it to the window it was
    // opened from before it goes: losing the focus to nobody would read as a click elsewhere and close
    // the whole panel.
    if (!window || !window->isVisible() || !environment_.windows) return;
    const auto key = environment_.windows->keyWindow();
    if (!key) return;
    const auto chain = environment_.windows->windowChain(*key);
    if (std::find(chain.begin(), chain.end(), panel_->windowId()) != chain.end()) window->show(true);
}

void CustomSubmenuPresenter::registerAnchor(const std::string& nodeID,
                                            std::weak_ptr<CustomSubmenuAnchor> view) {
    anchors_[nodeID] = WeakAnchor{std::move(view)};
}

}  // namespace corvane
