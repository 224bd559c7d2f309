/*
 * Menus and their items form a tree. Each item holds a weak link to its menu and a strong link to
 * its submenu, and the submenu points back through a raw pointer. Item setters call
 * Menu::notifyChanged, which runs the change observers unless the menu is quiet. A menu may hold a
 * filler and a key in place of rows; runFiller makes the rows with notifications muted. Update
 * observers run only when update() is called.
 */
#include "platform/menu.h"

#include <algorithm>
#include <utility>

#include "base/shared_text.h"

namespace corvane {

MenuItemPtr MenuItem::make(std::string title, std::optional<MenuAction> action, std::string keyEquivalent) {
    auto item = std::make_shared<MenuItem>();
    item->title_ = std::move(title);
    item->action_ = action;
    item->keyEquivalent_ = std::move(keyEquivalent);
    return item;
}

MenuItemPtr MenuItem::separator() {
    auto item = std::make_shared<MenuItem>();
    item->separator_ = true;
    item->enabled_ = false;
    return item;
}

// The copy belongs to no menu until it is added to one. The submenu is copied in depth and linked
// back to the new item; the other members are assigned as they stand.
MenuItemPtr MenuItem::copy() const {
    auto item = std::make_shared<MenuItem>();
    item->title_ = title_;
    item->attributedTitle_ = attributedTitle_;
    item->image_ = image_;
    item->toolTip_ = toolTip_;
    item->enabled_ = enabled_;
    item->hidden_ = hidden_;
    item->separator_ = separator_;
    item->state_ = state_;
    item->indentation_ = indentation_;
    item->keyEquivalent_ = keyEquivalent_;
    item->keyModifiers_ = keyModifiers_;
    item->action_ = action_;
    item->target_ = target_;
    item->representedObject_ = representedObject_;
    item->tag_ = tag_;
    item->view_ = view_;
    if (submenu_) item->setSubmenu(submenu_->copy());
    return item;
}

MenuItem::~MenuItem() {
    // The back pointer is cleared only while it still names this item; a submenu that another item
    // took over keeps its new owner.
    if (submenu_ && submenu_->supermenuItem_ == this) submenu_->supermenuItem_ = nullptr;
}

void MenuItem::changed() {
    if (auto m = menu_.lock()) m->notifyChanged();
}

void MenuItem::setTitle(std::string title) {
    // Only title, enabled, hidden and state skip notifying for an unchanged value; the other
    // setters notify on every call.
    if (title_ == title) return;
    title_ = std::move(title);
    changed();
}
void MenuItem::setAttributedTitle(std::optional<AttributedTitle> title) {
    attributedTitle_ = std::move(title);
    changed();
}
void MenuItem::setImage(ImageRef image) {
    image_ = std::move(image);
    changed();
}
void MenuItem::setToolTip(std::optional<std::string> tip) {
    toolTip_ = std::move(tip);
    changed();
}
void MenuItem::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    changed();
}
void MenuItem::setHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    changed();
}
void MenuItem::setState(ControlState state) {
    if (state_ == state) return;
    state_ = state;
    changed();
}
void MenuItem::setIndentationLevel(int level) {
    // Levels are clamped into 0 to 15: -3 gives 0 and 20 gives 15.
    indentation_ = std::clamp(level, 0, 15);
    changed();
}
void MenuItem::setKeyEquivalent(std::string key) {
    keyEquivalent_ = std::move(key);
    changed();
}
void MenuItem::setKeyEquivalentModifierMask(std::uint64_t mask) {
    keyModifiers_ = mask;
    changed();
}
void MenuItem::setSubmenu(std::shared_ptr<Menu> submenu) {
    // The old submenu loses its back pointer before the new one gets it.
    if (submenu_) submenu_->supermenuItem_ = nullptr;
    submenu_ = std::move(submenu);
    if (submenu_) submenu_->supermenuItem_ = this;
    changed();
}
void MenuItem::setView(std::shared_ptr<MenuItemView> view) {
    view_ = std::move(view);
    changed();
}

std::optional<std::string> MenuItem::representedString() const {
    // Only a std::string or SharedText represented object yields text; any other type, or none,
    // gives nullopt.
    if (const auto* s = std::any_cast<std::string>(&representedObject_)) return *s;
    if (const auto* s = std::any_cast<SharedText>(&representedObject_)) return s->str();
    return std::nullopt;
}

bool MenuItem::sendAction() const {
    if (!action_) return false;
    // A missing action or an expired target returns false without calling anything.
    auto t = target_.lock();
    if (!t) return false;
    t->performMenuAction(*action_, *this);
    return true;
}

MenuPtr Menu::make(std::string title) {
    auto m = std::make_shared<Menu>();
    m->title_ = std::move(title);
    return m;
}

MenuPtr Menu::copy() const {
    auto m = make(title_);
    m->delegate_ = delegate_;
    m->minimumWidth_ = minimumWidth_;
    // A copy of rows still to be made makes its own.
    if (filler_) {
        m->filler_ = filler_;
        m->fillerKey_ = fillerKey_;
        return m;
    }
    for (const auto& item : items_) m->addItem(item->copy());
    return m;
}

void Menu::setItemsFiller(ItemsFiller filler, std::uint64_t contentKey) {
    // Installing a filler discards the current items, notifying only when there were some.
    if (!items_.empty()) removeAllItems();
    filler_ = std::move(filler);
    fillerKey_ = contentKey;
}

void Menu::runFiller() const {
    // The filler is moved out and cleared before it runs, so calls it makes on this menu find no
    // filler left. quiet_ mutes notifyChanged during the fill. The old value is restored
    // afterward, so a fill inside a quiet stretch stays quiet.
    auto filler = std::move(filler_);
    filler_ = nullptr;
    auto& self = const_cast<Menu&>(*this);
    const bool wasQuiet = std::exchange(self.quiet_, true);
    filler(self);
    self.quiet_ = wasQuiet;
}

Menu::~Menu() {
    for (auto& item : items_) item->menu_.reset();
}

void Menu::setTitle(std::string title) {
    title_ = std::move(title);
    notifyChanged();
}

void Menu::setMinimumWidth(double width) {
    minimumWidth_ = width;
    notifyChanged();
}

MenuItemPtr Menu::itemAt(std::size_t index) const {
    fillPendingItems();
    return index < items_.size() ? items_[index] : nullptr;
}

std::optional<std::size_t> Menu::indexOf(const MenuItem& item) const {
    fillPendingItems();
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == &item) return i;
    return std::nullopt;
}

MenuItemPtr Menu::itemWithTag(int tag) const {
    for (const auto& item : items())
        if (item->tag() == tag) return item;
    return nullptr;
}

void Menu::adopt(const MenuItemPtr& item) {
    // An item that already sits in another menu is first removed from it.
    if (auto old = item->menu_.lock()) {
        if (old.get() != this) old->removeItem(*item);
    }
    item->menu_ = weak_from_this();
}

void Menu::addItem(MenuItemPtr item) {
    fillPendingItems();
    insertItem(std::move(item), items_.size());
}

void Menu::insertItem(MenuItemPtr item, std::size_t index) {
    if (!item) return;
    fillPendingItems();
    adopt(item);
    // An index past the end appends: inserting at 10 into 3 items puts the new one at index 3.
    index = std::min(index, items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    notifyChanged();
}

void Menu::removeItemAt(std::size_t index) {
    fillPendingItems();
    if (index >= items_.size()) return;
    items_[index]->menu_.reset();
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    notifyChanged();
}

void Menu::removeItems(std::size_t first, std::size_t count) {
    fillPendingItems();
    if (first >= items_.size() || count == 0) return;
    const auto begin = items_.begin() + static_cast<std::ptrdiff_t>(first);
    // The count is cut to the items that remain: removing 5 from index 2 of 4 items removes
    // indexes 2 and 3.
    const auto end = begin + static_cast<std::ptrdiff_t>(std::min(count, items_.size() - first));
    for (auto it = begin; it != end; ++it) (*it)->menu_.reset();
    items_.erase(begin, end);
    notifyChanged();
}

void Menu::replaceItems(std::size_t first, std::size_t count, std::vector<MenuItemPtr> items) {
    fillPendingItems();
    first = std::min(first, items_.size());
    count = std::min(count, items_.size() - first);
    std::erase(items, nullptr);
    // With nothing to remove and nothing to add, it returns without notifying.
    if (count == 0 && items.empty()) return;
    const auto begin = items_.begin() + static_cast<std::ptrdiff_t>(first);
    for (auto it = begin; it != begin + static_cast<std::ptrdiff_t>(count); ++it) (*it)->menu_.reset();
    for (const auto& item : items) adopt(item);
    // The first min(count, new) slots are overwritten in place, then the extra new items are
    // inserted or the extra old ones erased. Example: with 5 items, first 1, count 3 and two new
    // items, slots 1 and 2 are overwritten and slot 3 is erased, which leaves 4 items.
    const auto at = items_.begin() + static_cast<std::ptrdiff_t>(first);
    const std::size_t kept = std::min(count, items.size());
    std::move(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(kept), at);
    if (items.size() > count)
        items_.insert(at + static_cast<std::ptrdiff_t>(kept),
                      std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(kept)),
                      std::make_move_iterator(items.end()));
    else if (count > items.size())
        items_.erase(at + static_cast<std::ptrdiff_t>(kept), at + static_cast<std::ptrdiff_t>(count));
    notifyChanged();
}

void Menu::removeItem(const MenuItem& item) {
    if (auto i = indexOf(item)) removeItemAt(*i);
}

void Menu::removeAllItems() {
    // A pending filler is dropped even when there are no items, so a menu waiting to be filled
    // ends up empty.
    filler_ = nullptr;
    if (items_.empty()) return;
    for (auto& item : items_) item->menu_.reset();
    items_.clear();
    notifyChanged();
}

std::uint64_t Menu::addChangeObserver(ChangeObserver observer) {
    // Change and update observers draw on one counter, so a token names one observer across both
    // lists.
    auto token = nextObserverToken_++;
    observers_.emplace_back(token, std::move(observer));
    return token;
}

void Menu::removeChangeObserver(std::uint64_t token) {
    std::erase_if(observers_, [token](const auto& o) { return o.first == token; });
}

std::uint64_t Menu::addUpdateObserver(ChangeObserver observer) {
    auto token = nextObserverToken_++;
    updateObservers_.emplace_back(token, std::move(observer));
    return token;
}

void Menu::removeUpdateObserver(std::uint64_t token) {
    std::erase_if(updateObservers_, [token](const auto& o) { return o.first == token; });
}

void Menu::update() {
    // This loop runs over a copy, as notifyChanged's does, so an observer may add or remove
    // observers while it runs.
    auto observers = updateObservers_;
    for (auto& [token, observer] : observers) observer(*this);
}

void Menu::notifyChanged() {
    // While quiet, a change is not notified at all, not even later.
    if (quiet_) return;
    // Copy: an observer may add or remove observers while it runs.
    auto observers = observers_;
    for (auto& [token, observer] : observers) observer(*this);
}

}  // namespace corvane
