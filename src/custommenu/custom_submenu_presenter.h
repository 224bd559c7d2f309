// Shows one submenu of a column beside the row it belongs to, in a borderless bubble panel whose arrow
// points at the row. Each column owns one presenter, and the presenter one panel that it reuses for
// whichever row's submenu is open; the panel is a child of the row's window, so the panel's outside
// click rule counts it as inside.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "custommenu/custom_menu_layout.h"
#include "custommenu/custom_menu_node.h"
#include "custommenu/custom_menu_node_list.h"
#include "custommenu/custom_submenu_geometry.h"
#include "platform/main_loop.h"
#include "platform/panel_windows.h"
#include "platform/screens.h"

namespace corvane {

// What a submenu is shown beside: a row view. Columns hold it weakly, so a row that scrolled away or
// went with its column is simply not found.
class CustomSubmenuAnchor {
  public:
    virtual ~CustomSubmenuAnchor() = default;
    // The panel window the row is drawn in; none while it is in none.
    virtual PanelWindow* window() const = 0;
    // The row's bounds in placement coordinates.
    virtual ScreenRect screenRect() const = 0;
};

// What one column is made from.
struct CustomMenuColumnConfig {
    // Shared with the list they come from: a column of tens of thousands of rows copies none of them.
    CustomMenuNodeList nodes;
    std::string query;
    double width = 420;
    double maxHeight = 0;
    double verticalPadding = 0;
    double bottomPadding = 0;
    bool initialKeyboardFocus = false;
    std::function<void(CustomMenuCommandPtr)> onPerform;
};

class CustomSubmenuContentFactory;

// The services a column and its presenter need; one set is handed down to every submenu level.
struct CustomSubmenuEnvironment {
    PanelWindows* windows = nullptr;
    Screens* screens = nullptr;
    MainLoop* loop = nullptr;
    CustomSubmenuContentFactory* content = nullptr;
    const CustomMenuTextMeasurer* measurer = nullptr;
};

// The column inside a submenu panel; dropping it releases the column, its presenter and every deeper
// panel's content.
class CustomSubmenuContent {
  public:
    virtual ~CustomSubmenuContent() = default;
};

class CustomSubmenuContentFactory {
  public:
    virtual ~CustomSubmenuContentFactory() = default;
    // Puts a new column of `config` (with a presenter of its own over `environment`) into `panel`,
    // inside the bubble that `placement` describes.
    virtual std::unique_ptr<CustomSubmenuContent> makeSubmenuContent(
        PanelWindow& panel, CustomMenuColumnConfig config, const CustomSubmenuEnvironment& environment,
        const CustomSubmenuPlacement& placement) = 0;
};

class CustomSubmenuPresenter {
  public:
    struct WeakAnchor {
        std::weak_ptr<CustomSubmenuAnchor> view;
    };

    // Without panel windows nothing is ever shown.
    explicit CustomSubmenuPresenter(CustomSubmenuEnvironment environment);
    ~CustomSubmenuPresenter();
    CustomSubmenuPresenter(const CustomSubmenuPresenter&) = delete;
    CustomSubmenuPresenter& operator=(const CustomSubmenuPresenter&) = delete;

    // Shows `children` beside `anchorView`, or beside the row registered for `nodeID` when none is
    // given. Nothing happens without an anchor, for an anchor outside any window, or when that submenu
    // is already shown.
    void present(CustomMenuNodeList children, const std::string& nodeID, const std::string& query,
                 std::function<void(CustomMenuCommandPtr)> onPerform,
                 std::shared_ptr<CustomSubmenuAnchor> anchorView, double maxHeight, bool openedByKeyboard);
    void dismiss();
    // The submenu of `nodeID`, when it is the one shown, shows `children` instead, beside the same row and
    // opened the same way; any other submenu is left as it is.
    void replaceShownChildren(CustomMenuNodeList children, const std::string& nodeID,
                              const std::string& query, std::function<void(CustomMenuCommandPtr)> onPerform,
                              double maxHeight);
    // Makes `view` the row a submenu of `nodeID` is shown beside, replacing an earlier one.
    void registerAnchor(const std::string& nodeID, std::weak_ptr<CustomSubmenuAnchor> view);

    // The one panel of this presenter, made at its first opening and reused after.
    PanelWindow* panel() const { return panel_.get(); }
    const std::map<std::string, WeakAnchor>& anchors() const { return anchors_; }
    const std::optional<std::string>& activeNodeID() const { return activeNodeID_; }
    const std::optional<CustomSubmenuSide>& activeSide() const { return activeSide_; }
    const CustomSubmenuEnvironment& environment() const { return environment_; }
    // The content now shown, for tests.
    CustomSubmenuContent* content() const { return content_.get(); }

  private:
    std::optional<ScreenRect> visibleFrameFor(const PanelWindow& window) const;
    void returnKeyboardTo(PanelWindow* window);

    CustomSubmenuEnvironment environment_;
    std::unique_ptr<PanelWindow> panel_;
    std::map<std::string, WeakAnchor> anchors_;
    std::optional<std::string> activeNodeID_;
    std::optional<CustomSubmenuSide> activeSide_;
    bool activeByKeyboard_ = false;
    std::unique_ptr<CustomSubmenuContent> content_;
};

}  // namespace corvane
