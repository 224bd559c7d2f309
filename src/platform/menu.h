// The native menu model: menus and their items as reference objects, as the status menu builds them.
// A presenter renders a menu and follows every change made to it while it is open.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/menu_action.h"

namespace corvane {

class Menu;
class MenuItem;

enum class ControlState { off, on, mixed };

// Receives the actions of menu items; held weakly by the items.
class MenuActionTarget {
  public:
    virtual ~MenuActionTarget() = default;
    virtual void performMenuAction(MenuAction action, const MenuItem& sender) = 0;
};

// A custom row drawn by a view instead of a title. The desktop presenter asks implementations that
// also derive from its own widget-factory interface for a widget; the model only carries it.
class MenuItemView {
  public:
    virtual ~MenuItemView() = default;
};

// A title with style runs; the plain text is what searches and mirrors read.
struct AttributedTitle {
    std::string plainText;
    std::string html;  // rich rendering for the presenter; empty to draw plainText
    bool operator==(const AttributedTitle&) const = default;
};

class MenuItem : public std::enable_shared_from_this<MenuItem> {
  public:
    static std::shared_ptr<MenuItem> make(std::string title = {}, std::optional<MenuAction> action = {},
                                          std::string keyEquivalent = {});
    static std::shared_ptr<MenuItem> separator();
    ~MenuItem();

    // A new item with every property of this one, in no menu. A submenu is copied with its rows (a
    // menu belongs to one item only); a custom view is shared.
    std::shared_ptr<MenuItem> copy() const;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::optional<AttributedTitle>& attributedTitle() const { return attributedTitle_; }
    void setAttributedTitle(std::optional<AttributedTitle> title);
    const ImageRef& image() const { return image_; }
    void setImage(ImageRef image);
    const std::optional<std::string>& toolTip() const { return toolTip_; }
    void setToolTip(std::optional<std::string> tip);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    bool isSeparatorItem() const { return separator_; }
    ControlState state() const { return state_; }
    void setState(ControlState state);
    int indentationLevel() const { return indentation_; }
    void setIndentationLevel(int level);

    // Key equivalent: a single character ("1", "v") with the modifier mask of ModifierFlag bits.
    const std::string& keyEquivalent() const { return keyEquivalent_; }
    void setKeyEquivalent(std::string key);
    std::uint64_t keyEquivalentModifierMask() const { return keyModifiers_; }
    void setKeyEquivalentModifierMask(std::uint64_t mask);

    const std::optional<MenuAction>& action() const { return action_; }
    void setAction(std::optional<MenuAction> action) { action_ = action; }
    std::shared_ptr<MenuActionTarget> target() const { return target_.lock(); }
    void setTarget(const std::shared_ptr<MenuActionTarget>& target) { target_ = target; }
    const std::any& representedObject() const { return representedObject_; }
    void setRepresentedObject(std::any object) { representedObject_ = std::move(object); }
    // The represented object when it is a string.
    std::optional<std::string> representedString() const;
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    const std::shared_ptr<Menu>& submenu() const { return submenu_; }
    bool hasSubmenu() const { return submenu_ != nullptr; }
    void setSubmenu(std::shared_ptr<Menu> submenu);
    const std::shared_ptr<MenuItemView>& view() const { return view_; }
    void setView(std::shared_ptr<MenuItemView> view);

    // The menu that holds this item, if any.
    std::shared_ptr<Menu> menu() const { return menu_.lock(); }

    // Sends the action to the target with this item as the sender; false when there is no action or
    // no live target.
    bool sendAction() const;

  private:
    friend class Menu;
    void changed();

    std::string title_;
    std::optional<AttributedTitle> attributedTitle_;
    ImageRef image_;
    std::optional<std::string> toolTip_;
    bool enabled_ = true;
    bool hidden_ = false;
    bool separator_ = false;
    ControlState state_ = ControlState::off;
    int indentation_ = 0;
    std::string keyEquivalent_;
    std::uint64_t keyModifiers_ = 0;
    std::optional<MenuAction> action_;
    std::weak_ptr<MenuActionTarget> target_;
    std::any representedObject_;
    int tag_ = 0;
    std::shared_ptr<Menu> submenu_;
    std::shared_ptr<MenuItemView> view_;
    std::weak_ptr<Menu> menu_;
};
using MenuItemPtr = std::shared_ptr<MenuItem>;

// Callbacks of a menu's life while it is shown.
class MenuDelegate {
  public:
    virtual ~MenuDelegate() = default;
    virtual void menuWillOpen(Menu&) {}
    virtual void menuDidClose(Menu&) {}
    // `item` is null when the highlight leaves every item.
    virtual void menuWillHighlight(Menu&, MenuItem* /*item*/) {}
};

class Menu : public std::enable_shared_from_this<Menu> {
  public:
    static std::shared_ptr<Menu> make(std::string title = {});
    // A new menu with this one's title, width, delegate and copies of its items; no observers.
    std::shared_ptr<Menu> copy() const;

    const std::string& title() const { return title_; }
    void setTitle(std::string title);

    const std::vector<MenuItemPtr>& items() const {
        fillPendingItems();
        return items_;
    }
    std::size_t numberOfItems() const { return items().size(); }
    MenuItemPtr itemAt(std::size_t index) const;
    // Index of the item in this menu, or nullopt.
    std::optional<std::size_t> indexOf(const MenuItem& item) const;
    MenuItemPtr itemWithTag(int tag) const;

    // Adds an item; an item already in another menu is moved out of it first.
    void addItem(MenuItemPtr item);
    void insertItem(MenuItemPtr item, std::size_t index);
    void removeItemAt(std::size_t index);
    // Removes `count` rows from `first` on (as many as there are), with one change heard.
    void removeItems(std::size_t first, std::size_t count);
    // Puts `items` (rows of no menu or of another one) in place of `count` rows from `first` on, with one
    // change heard: a menu of tens of thousands of rows has the few rows around a run of them replaced
    // without a step for each row of the run.
    void replaceItems(std::size_t first, std::size_t count, std::vector<MenuItemPtr> items);
    void removeItem(const MenuItem& item);
    void removeAllItems();

    std::shared_ptr<MenuDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<MenuDelegate>& delegate) { delegate_ = delegate; }
    double minimumWidth() const { return minimumWidth_; }
    void setMinimumWidth(double width);

    // Rows made when first asked for. A menu whose rows are many to make and seldom all looked at (the
    // submenu of each of thousands of snippet groups) gets a filler instead of its rows: the first read
    // or change of its rows runs it once, quietly (no observer hears of rows that were always there).
    // Emptying the menu drops a filler that has not run.
    // `contentKey` stands for what the rows will show: two fillers with equal keys make equal rows.
    using ItemsFiller = std::function<void(Menu&)>;
    void setItemsFiller(ItemsFiller filler, std::uint64_t contentKey);
    std::uint64_t pendingItemsKey() const { return fillerKey_; }
    // Whether the rows are still to be made: walks over a whole menu that only bring existing rows up to
    // date pass such a menu by, as its filler makes the rows as they would be brought.
    bool hasPendingItems() const { return static_cast<bool>(filler_); }

    // The item whose submenu this menu is, if any.
    MenuItem* supermenuItem() const { return supermenuItem_; }

    // Observers hear of every change to this menu and its items (not to submenus, which have their
    // own observers). The presenter uses them to follow changes made while the menu is open.
    using ChangeObserver = std::function<void(Menu&)>;
    std::uint64_t addChangeObserver(ChangeObserver observer);
    void removeChangeObserver(std::uint64_t token);

    // The row under the pointer or the keyboard while the menu is shown, if any. The presenter sets it
    // just before it tells the delegate (menuWillHighlight); nothing else should.
    MenuItemPtr highlightedItem() const { return highlighted_.lock(); }
    void setHighlightedItem(const MenuItemPtr& item) { highlighted_ = item; }

    // A presenter may gather the changes made in one turn of the loop into one update of the shown
    // menu; this asks it to apply what has changed so far at once. Update observers hear of the ask.
    void update();
    std::uint64_t addUpdateObserver(ChangeObserver observer);
    void removeUpdateObserver(std::uint64_t token);

    ~Menu();

  private:
    friend class MenuItem;
    void notifyChanged();
    void adopt(const MenuItemPtr& item);
    void fillPendingItems() const {
        if (filler_) runFiller();
    }
    void runFiller() const;

    std::string title_;
    std::vector<MenuItemPtr> items_;
    std::weak_ptr<MenuDelegate> delegate_;
    double minimumWidth_ = 0;
    MenuItem* supermenuItem_ = nullptr;
    std::vector<std::pair<std::uint64_t, ChangeObserver>> observers_;
    std::vector<std::pair<std::uint64_t, ChangeObserver>> updateObservers_;
    std::uint64_t nextObserverToken_ = 1;
    std::weak_ptr<MenuItem> highlighted_;
    // Mutable: reading the rows of a menu whose rows are still to be made makes them.
    mutable ItemsFiller filler_;
    std::uint64_t fillerKey_ = 0;
    bool quiet_ = false;
};
using MenuPtr = std::shared_ptr<Menu>;

struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

struct ScreenRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double minX() const { return x; }
    double maxX() const { return x + width; }
    double minY() const { return y; }
    double maxY() const { return y + height; }
    // Half-open on both axes, so that a point on the edge between two screens belongs to one of them.
    bool contains(ScreenPoint p) const {
        return minX() <= p.x && p.x < maxX() && minY() <= p.y && p.y < maxY();
    }
    bool operator==(const ScreenRect&) const = default;
};

// Shows menus. A menu is shown until the user picks an item, dismisses it, or cancelTracking is called.
class MenuPresenter {
  public:
    virtual ~MenuPresenter() = default;
    // Shows `menu` with its top-left corner at a screen point. Returns at once; the delegate hears of
    // opening, highlight and closing.
    virtual void popUp(const MenuPtr& menu, ScreenPoint at) = 0;
    // Closes the open menu (and its submenus), if any.
    virtual void cancelTracking() = 0;
    virtual bool isOpen() const = 0;
    virtual MenuPtr openMenu() const = 0;
    // The width in points of a title drawn in the menu font, for sizing rows before they are shown.
    virtual double menuTitleWidth(const std::string& title) const = 0;
    // The width in points of the open menu's rows; 0 while none is open.
    virtual double openMenuWidth() const = 0;
    // The open menu's frame as it is shown, in the desktop's window coordinates (its size in points);
    // empty while none is open.
    virtual ScreenRect openMenuFrame() const = 0;
    // Moves the open menu's top-left corner to a screen point, keeping the menu on its screen.
    virtual void moveOpenMenu(ScreenPoint at) = 0;
};

}  // namespace corvane
