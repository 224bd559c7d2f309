#include "menu/status_menu_builder.h"

#include <algorithm>

#include "base/text.h"
#include "menu/clip_images.h"
#include "menu/menu_images.h"
#include "menu/menu_tags.h"
#include "paste/translated_row_view.h"
#include "platform/modifiers.h"
#include "platform/work_slots.h"
#include "preferences/preferences.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

constexpr double kNarrowestMenu = 180;
constexpr double kKeyEquivalentWidth = 52;
constexpr double kMenuChrome = 64;
constexpr double kWidestMenu = 520;
constexpr double kNarrowestSearchRow = 360;
constexpr double kSearchRowHeight = 40;
constexpr double kSearchFieldInset = 10;
constexpr double kSearchFieldTop = 6;
constexpr double kSearchFieldHeight = 28;
// The size the search row is made at; the layout then widens it to the menu.
constexpr double kSearchRowWidth = 420;
constexpr double kSearchFieldWidth = 400;

}  // namespace

StatusMenuBuilder::StatusMenuBuilder(MenuPtr menu, const SmartPluginRegistry& registry, Ports ports,
                                     Sources sources, ClipMenuRows::Hooks rowHooks, Hooks hooks,
                                     MenuHints::RandomIndex random)
    : menu_(std::move(menu)),
      ports_(ports),
      sources_(std::move(sources)),
      hooks_(std::move(hooks)),
      rows_(ports.defaults, registry, std::move(rowHooks)),
      folderRows_(rows_),
      hints_(ports.defaults, std::move(random)),
      timing_([this] { return sources_.isMenuTimingLogEnabled && sources_.isMenuTimingLogEnabled(); },
              [&loop = ports.loop] { return loop.uptime(); }) {}

void StatusMenuBuilder::setResponders(std::weak_ptr<MenuActionTarget> target,
                                      std::weak_ptr<MenuDelegate> delegate) {
    target_ = target;
    rows_.setTarget(std::move(target));
    delegate_ = std::move(delegate);
}

void StatusMenuBuilder::beginRowsBuild() {
    keptRowsOfBuild_.reset();
    std::erase_if(rowsAwaitingPixels_, [](const std::weak_ptr<MenuItem>& row) { return row.expired(); });
    if (hooks_.expireTimedPins) hooks_.expireTimedPins();
    if (hooks_.willBuildRows) hooks_.willBuildRows();
    // The tags of texts no longer in the library are forgotten once it changes; while it stays, builds
    // that take their snippet rows as kept ask for no tags, and must not make the tags be forgotten.
    const auto revision = libraryRevision();
    if (!revision || revision != tagsAgedAt_) {
        rows_.ageSnippetTags();
        tagsAgedAt_ = revision;
    }
    if (sources_.recentClipboard && sources_.smartFolderClipboard)
        rows_.forgetClipsOtherThan(
            listedClipIds(sources_.recentClipboard(), sources_.smartFolderClipboard()));
}

void StatusMenuBuilder::rebuildMenu() {
    beginRowsBuild();
    if (hooks_.updateStatusItemIcon) hooks_.updateStatusItemIcon();
    // The rows the cached submenus were built for are replaced, and what they showed may have changed.
    emptyAdvancedMenuItemCache();
    menu_->removeAllItems();
    if (hints_.appendHintRow(*menu_)) menu_->addItem(MenuItem::separator());
    if (sources_.isMenuSearchEnabled && sources_.isMenuSearchEnabled()) {
        appendMenuSearchRow();
        menu_->addItem(MenuItem::separator());
        appendMenuSearchResults();
    } else {
        // A stale query must not filter the sections.
        menuSearchQuery_.clear();
        menuSearchField_.reset();
    }
    appendMenuBody();
    configureSubmenus(*menu_);
    layoutMenuSearchField();
}

MenuPtr StatusMenuBuilder::buildDetachedMenu(MenuVariant variant, bool optionMode,
                                             const std::string& searchQuery) {
    beginRowsBuild();
    // Submenus built for the rows of an earlier build may show what has changed since.
    emptyAdvancedMenuItemCache();
    auto fresh = Menu::make();
    // The section builders read these members; they are swapped for the build and swapped back, so
    // that a menu open on screen keeps its own state and rows.
    std::swap(menu_, fresh);
    const auto liveVariant = currentMenuVariant_;
    const auto liveOptionMode = isOptionModeActiveInOpenMenu_;
    auto liveQuery = std::move(menuSearchQuery_);
    auto liveField = menuSearchField_;
    currentMenuVariant_ = variant;
    isOptionModeActiveInOpenMenu_ = optionMode;
    menuSearchQuery_ = (sources_.isMenuSearchEnabled && sources_.isMenuSearchEnabled()) ? searchQuery : "";
    menuSearchField_.reset();
    buildingDetached_ = true;
    keptInPlaceAt_.reset();
    if (hints_.appendHintRow(*menu_)) menu_->addItem(MenuItem::separator());
    appendMenuBody();
    configureSubmenus(*menu_);
    buildingDetached_ = false;
    std::swap(menu_, fresh);
    currentMenuVariant_ = liveVariant;
    isOptionModeActiveInOpenMenu_ = liveOptionMode;
    menuSearchQuery_ = std::move(liveQuery);
    menuSearchField_ = std::move(liveField);
    if (const auto at = std::exchange(keptInPlaceAt_, std::nullopt)) {
        // The snippet section stayed in the last detached menu, which takes the rows made around it: with
        // tens of thousands of groups in it, an opening over an unchanged library moves none of them.
        auto& kept = keptSnippetSections_[1];
        const auto menu = kept.items.front()->menu();
        auto made = fresh->items();
        fresh->removeAllItems();
        const auto split = made.begin() + static_cast<std::ptrdiff_t>(*at);
        const std::size_t end = kept.firstIndex + kept.items.size();
        menu->replaceItems(end, menu->numberOfItems() - end, std::vector<MenuItemPtr>(split, made.end()));
        menu->replaceItems(0, kept.firstIndex, std::vector<MenuItemPtr>(made.begin(), split));
        kept.firstIndex = *at;
        menu->setDelegate(fresh->delegate());
        fresh = menu;
    }
    lastDetachedMenu_ = fresh;
    lastDetachedRows_ = fresh->numberOfItems();
    return fresh;
}

void StatusMenuBuilder::appendMenuBody() {
    if (sources_.isTranslationEnabled && sources_.isTranslationEnabled()) {
        appendTranslationSection();
        menu_->addItem(MenuItem::separator());
    }
    appendClipboardSections();
    menu_->addItem(MenuItem::separator());
    appendFooterItems(currentMenuVariant_ == MenuVariant::main);
}

std::optional<SharedText> StatusMenuBuilder::translatedClipboardText() const {
    return sources_.translatedClipboardText ? sources_.translatedClipboardText() : std::nullopt;
}

bool StatusMenuBuilder::isTranslatingClipboard() const {
    return sources_.isTranslatingClipboard && sources_.isTranslatingClipboard();
}

void StatusMenuBuilder::appendTranslationSection() {
    const auto& title = texts::menuTranslate();
    auto item = MenuItem::make(title);
    item->setImage(menuSymbol("translate"));
    auto submenu = Menu::make(title);
    populateTranslationMenu(*submenu);
    item->setSubmenu(submenu);
    menu_->addItem(item);
}

void StatusMenuBuilder::populateTranslationMenu(Menu& menu) {
    menu.removeAllItems();
    const auto translated = translatedClipboardText();
    if (translated && !translated->empty()) {
        // The row shows the text wrapped in its view; its title and tool tip (what the custom panel
        // mirrors) are a bounded start of it. Choosing the row or its button pastes the whole text.
        const auto title = translatedRowTitle(*translated);
        auto item = actionRow(title, MenuAction::pasteTranslatedClipboard);
        item->setRepresentedObject(*translated);
        item->setToolTip(title);
        item->setTag(translationItemTag);
        if (ports_.views) {
            item->setView(translatedClipboardMenuItemView(
                *ports_.views, *translated, [target = target_](const std::string& text) {
                    auto button = MenuItem::make({}, MenuAction::pasteTranslatedClipboardFromButton);
                    auto receiver = target.lock();
                    if (!receiver) return;
                    button->setTarget(receiver);
                    button->setToolTip(text);
                    button->sendAction();
                }));
        }
        menu.addItem(item);
    } else if (!isTranslatingClipboard()) {
        auto item = MenuItem::make(texts::menuNoTranslationYet());
        item->setEnabled(false);
        menu.addItem(item);
    } else {
        auto item = MenuItem::make(texts::menuTranslating());
        item->setEnabled(false);
        item->setTag(translationItemTag);
        if (ports_.views) item->setView(translatingStatusView(*ports_.views));
        menu.addItem(item);
    }
}

void StatusMenuBuilder::refreshTranslationMenu() {
    const auto row = translateSubmenuItem(*menu_);
    if (!row) return;
    populateTranslationMenu(*row->submenu());
    configureSubmenus(*row->submenu());
    row->submenu()->update();
}

MenuItemPtr StatusMenuBuilder::actionRow(const std::string& title, MenuAction action) const {
    auto item = MenuItem::make(title, action);
    if (auto target = target_.lock()) item->setTarget(target);
    return item;
}

void StatusMenuBuilder::appendFooterItems(bool includeQuit) {
    auto achievements = actionRow(texts::achievementsTitle(), MenuAction::openAchievementsSettings);
    achievements->setKeyEquivalentModifierMask(0);
    achievements->setImage(menuSymbol("trophy"));
    menu_->addItem(achievements);

    auto settings = actionRow(texts::actionSettings(), MenuAction::openGeneralSettings);
    settings->setKeyEquivalent(",");
    settings->setKeyEquivalentModifierMask(ModifierFlag::Command);
    settings->setImage(menuSymbol("gearshape"));
    menu_->addItem(settings);

    if (!includeQuit) return;
    auto quit = actionRow(texts::actionQuit(), MenuAction::terminate);
    quit->setKeyEquivalent("q");
    quit->setKeyEquivalentModifierMask(ModifierFlag::Command);
    quit->setImage(menuSymbol("rectangle.portrait.and.arrow.right"));
    menu_->addItem(quit);
}

void StatusMenuBuilder::configureSubmenus(Menu& menu) {
    menu.setDelegate(delegate_.lock());
    const auto& items = menu.items();
    const auto kept = &menu == menu_.get() ? std::exchange(keptRowsOfBuild_, std::nullopt) : std::nullopt;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Rows kept from an earlier build were configured as they were made.
        if (kept && i == kept->first) {
            i += kept->second - 1;
            continue;
        }
        configureRow(*items[i]);
    }
}

void StatusMenuBuilder::configureRow(MenuItem& item) {
    if (item.isSeparatorItem() || item.view()) return;
    if (item.image().empty()) item.setImage(blankMenuImage());
    if (item.image().madeWhenShown) rowsAwaitingPixels_.push_back(item.weak_from_this());
    if (!item.submenu()) return;
    // Rows still to be made are configured as they are made; the delegate hears of the opening first.
    if (item.submenu()->hasPendingItems())
        item.submenu()->setDelegate(delegate_.lock());
    else
        configureSubmenus(*item.submenu());
}

void StatusMenuBuilder::replaceRowImage(const ImageRef& standIn, const ImageRef& image) {
    std::erase_if(rowsAwaitingPixels_, [&](const std::weak_ptr<MenuItem>& row) {
        const auto item = row.lock();
        if (!item) return true;
        if (item->image() != standIn) return false;
        item->setImage(image);
        return true;
    });
}

double StatusMenuBuilder::rowWidth(const MenuItem& item) const {
    if (item.isSeparatorItem()) return 0;
    double width = ports_.presenter.menuTitleWidth(item.title());
    if (!item.keyEquivalent().empty()) width += kKeyEquivalentWidth;
    return width;
}

double StatusMenuBuilder::widestMenuItemWidth() const {
    double widest = kNarrowestMenu;
    const auto& items = menu_->items();
    // The rows of a snippet section kept from build to build (a library of tens of thousands of groups)
    // are measured once while they are kept: their titles stay as they are, and measuring them again at
    // every opening would cost most of the opening.
    const auto& kept = keptSnippetSections_[0];
    const std::size_t keptCount = kept.items.size();
    const bool keptHere = keptCount > 0 && kept.firstIndex + keptCount <= items.size() &&
                          items[kept.firstIndex] == kept.items.front() &&
                          items[kept.firstIndex + keptCount - 1] == kept.items.back();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (keptHere && i == kept.firstIndex) {
            // Titles are measured in the menu's font: a wider probe means another font.
            const double probe = ports_.presenter.menuTitleWidth("Mg");
            auto& memo = keptRowsWidth_;
            if (memo.first.lock() != kept.items.front() || memo.last.lock() != kept.items.back() ||
                memo.count != keptCount || memo.probe != probe) {
                memo = {kept.items.front(), kept.items.back(), keptCount, probe, 0};
                for (const auto& row : kept.items) {
                    memo.widest = std::max(memo.widest, rowWidth(*row));
                    if (memo.widest + kMenuChrome >= kWidestMenu) break;
                }
            }
            widest = std::max(widest, memo.widest);
            i += keptCount - 1;
        } else {
            widest = std::max(widest, rowWidth(*items[i]));
        }
        // No wider than that in any case; a menu may hold tens of thousands of rows.
        if (widest + kMenuChrome >= kWidestMenu) break;
    }
    return std::min(widest + kMenuChrome, kWidestMenu);
}

void StatusMenuBuilder::layoutMenuSearchField() {
    auto field = menuSearchField_.lock();
    if (!field || !field->hasContainer()) return;
    const double width = std::clamp(std::max(widestMenuItemWidth(), ports_.presenter.openMenuWidth()),
                                    kNarrowestSearchRow, kWidestMenu);
    field->setContainerFrame({0, 0, width, kSearchRowHeight});
    field->setFieldFrame(
        {kSearchFieldInset, kSearchFieldTop, width - 2 * kSearchFieldInset, kSearchFieldHeight});
}

void StatusMenuBuilder::appendMenuSearchRow() {
    auto item = MenuItem::make();
    menuSearchField_.reset();
    if (ports_.views) {
        // The field does not exist yet when its callback is made: the callback finds it through this.
        auto made = std::make_shared<std::weak_ptr<MenuSearchField>>();
        auto row = ports_.views->searchFieldRowView(
            menuSearchQuery_, texts::menuSearchPlaceholder(), kSearchRowWidth, kSearchRowHeight,
            {kSearchFieldInset, kSearchFieldTop, kSearchFieldWidth, kSearchFieldHeight},
            [edited = hooks_.menuSearchFieldEdited, made](const std::string&) {
                if (auto field = made->lock(); field && edited) edited(*field);
            });
        *made = row.field;
        item->setView(row.view);
        menuSearchField_ = row.field;
    }
    menu_->addItem(item);
}

std::optional<std::size_t> StatusMenuBuilder::indexAfterMenuSearchRow() const {
    auto field = menuSearchField_.lock();
    if (!field || !field->hasContainer()) return std::nullopt;
    const auto& items = menu_->items();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (dynamic_cast<MenuSearchField*>(items[i]->view().get()) == field.get())
            return std::min(i + 2, items.size());
    }
    return std::nullopt;
}

void StatusMenuBuilder::applyMenuSearch() {
    beginRowsBuild();
    if (hooks_.updateStatusItemIcon) hooks_.updateStatusItemIcon();
    if (!(sources_.isMenuSearchEnabled && sources_.isMenuSearchEnabled())) {
        menuSearchQuery_.clear();
        rebuildMenu();
        return;
    }
    const auto first = indexAfterMenuSearchRow();
    if (!first) {
        rebuildMenu();
        return;
    }
    // From the end, so that no row is moved on the way.
    while (menu_->numberOfItems() > *first) menu_->removeItemAt(menu_->numberOfItems() - 1);
    appendMenuSearchResults();
    appendMenuBody();
    configureSubmenus(*menu_);
    layoutMenuSearchField();
}

void StatusMenuBuilder::focusMenuSearchField() {
    auto field = menuSearchField_.lock();
    if (!field || !field->isInWindow()) return;
    if (field->makeFirstResponder()) field->moveCaretToEnd();
}

int StatusMenuBuilder::menuSearchResultLimit() const {
    return static_cast<int>(prefs::menuSearchResultLimit.read(ports_.defaults));
}

bool StatusMenuBuilder::isSectionCountersEnabled() const {
    return prefs::sectionCountersEnabled.read(ports_.defaults);
}

std::string StatusMenuBuilder::sectionCounterTitle(const std::string& title, std::size_t count) const {
    return sectionCounterTitle(title, count, isSectionCountersEnabled());
}

std::string StatusMenuBuilder::sectionCounterTitle(std::string title, std::size_t count, bool countersShown) {
    if (countersShown) title += " (" + std::to_string(count) + ")";
    return title;
}

}  // namespace corvane
