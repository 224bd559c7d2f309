/*
 * Builds the menu rows for recent clips and snippets. History is split by the history-limit
 * preference into visible and overflow slices, and pinned clips are picked from all of it.
 * Snippets can be reordered by usage count and dropped when an enabled smart folder lists them.
 * Each row gets a submenu of paste modes, optional context and keyboard-variant actions, and pin
 * rows. Work done per clip or per text is kept in caches: shown facts, masked text and a
 * two-generation tag table. forgetClipsOtherThan, fed by listedClipIds, trims those caches to the
 * clips still listed. Every hook is optional and is checked before it is called.
 */
#include "menu/clip_menu_rows.h"

#include <algorithm>

#include "base/text.h"
#include "menu/menu_identifiers.h"
#include "menu/menu_images.h"
#include "menu/menu_tags.h"
#include "menu/png_size.h"
#include "platform/modifiers.h"
#include "preferences/preferences.h"
#include "smartfolders/sensitive_masking.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

// Passed to truncateMiddle for both the titles of clip rows and the titles of paste rows.
constexpr int kTitleLimit = 40;
constexpr int kTitleTail = 10;
// When this many masked texts are kept, the next new clip clears the whole cache rather than
// evicting one entry.
constexpr std::size_t kMaskedTextCacheLimit = 1000;

// Joins the clip text and the analysis text, each trimmed, with a newline between them; absent or
// blank parts are skipped. For example, "  abc " with no analysis gives "abc", and with analysis "
// def" gives "abc\ndef".
std::string joinedContextText(const std::string& text, const std::optional<std::string>& analysis) {
    std::string out;
    for (const std::optional<std::string>& part : {std::optional<std::string>(text), analysis}) {
        if (!part) continue;
        auto t = trimmed(*part);
        if (t.empty()) continue;
        if (!out.empty()) out += '\n';
        out += t;
    }
    return out;
}

}  // namespace

ClipMenuRows::ClipMenuRows(const UserDefaults& defaults, const SmartPluginRegistry& registry, Hooks hooks,
                           std::weak_ptr<MenuActionTarget> target)
    : defaults_(defaults), registry_(registry), hooks_(std::move(hooks)), target_(std::move(target)) {}

// Read anew on each call, so a changed limit applies at the next build.
int ClipMenuRows::historyLimit() const {
    return static_cast<int>(prefs::clipboardHistoryLimit.read(defaults_));
}

// The first min(size, limit) entries, in history order. With 25 entries and a limit of 20, entries
// 0 to 19 are returned; with 5 entries, all five are returned.
std::vector<RecentClipboardEntry> ClipMenuRows::visibleRecentClipboard(
    const std::vector<RecentClipboardEntry>& history) const {
    const auto count = std::min(history.size(), static_cast<std::size_t>(historyLimit()));
    return {history.begin(), history.begin() + static_cast<std::ptrdiff_t>(count)};
}

// The entries after the visible ones, so the two slices split history without overlap. With 25
// entries and a limit of 20, entries 20 to 24 are returned; with 5 entries, none are.
std::vector<RecentClipboardEntry> ClipMenuRows::overflowRecentClipboard(
    const std::vector<RecentClipboardEntry>& history) const {
    const auto count = std::min(history.size(), static_cast<std::size_t>(historyLimit()));
    return {history.begin() + static_cast<std::ptrdiff_t>(count), history.end()};
}

// Scans the whole history, overflow included, using each entry's own pin state and no folder.
std::vector<RecentClipboardEntry> ClipMenuRows::pinnedRecentClipboard(
    const std::vector<RecentClipboardEntry>& history) const {
    std::vector<RecentClipboardEntry> out;
    for (const auto& entry : history)
        if (isPinned(entry, std::nullopt)) out.push_back(entry);
    return out;
}

// For a folder row, only the hook decides, and the clip counts as unpinned when no hook is set.
// Otherwise a pin with no expiry holds, while a timed pin holds only while its expiry is strictly
// later than hooks_.now(), so an expiry equal to now counts as expired.
bool ClipMenuRows::isPinned(const RecentClipboardEntry& entry, std::optional<SmartFolderKind> kind) const {
    if (kind) return hooks_.isFolderPinned && hooks_.isFolderPinned(*kind, entry);
    if (!entry.pinned) return false;
    return !entry.pinnedUntil || *entry.pinnedUntil > hooks_.now();
}

namespace {

// Pairs each snippet with its position, so smartSortPrecedes can break ties by position. Snippets
// with equal usage counts therefore keep their input order even under std::sort. The result is a
// copy.
std::vector<Snippet> smartSorted(const std::vector<Snippet>& snippets) {
    std::vector<std::pair<std::size_t, const Snippet*>> order;
    order.reserve(snippets.size());
    for (std::size_t i = 0; i < snippets.size(); ++i) order.emplace_back(i, &snippets[i]);
    std::sort(order.begin(), order.end(), smartSortPrecedes);
    std::vector<Snippet> sorted;
    sorted.reserve(snippets.size());
    for (const auto& [position, snippet] : order) sorted.push_back(*snippet);
    return sorted;
}

}  // namespace

// With smart sorting off, the snippets come back unchanged and in their order.
std::vector<Snippet> ClipMenuRows::smartSortedSnippets(const std::vector<Snippet>& snippets) const {
    if (!prefs::smartSortingEnabled.read(defaults_)) return snippets;
    return smartSorted(snippets);
}

// The returned reference points into the cache; it lasts only until ageSnippetTags or
// adoptSnippetTags replace or move that table. Without a detection hook, every text gets the same
// empty set.
const AutoTagSet& ClipMenuRows::snippetTags(const std::string& text) const {
    static const AutoTagSet none;
    if (!hooks_.detectAutoTags) return none;
    if (auto it = snippetTagCache_.find(text); it != snippetTagCache_.end()) return it->second;
    // Asked for again since the last ageing: carried over without detecting anew.
    if (auto node = previousSnippetTags_.extract(text))
        return snippetTagCache_.insert(std::move(node)).position->second;
    // Detection runs only for a text found in neither generation.
    return snippetTagCache_.emplace(text, hooks_.detectAutoTags(text)).first->second;
}

// Texts not asked for between two ageings are dropped here, because the older previous table is
// overwritten. The clear leaves the current table empty after the move rather than in a moved-from
// state.
void ClipMenuRows::ageSnippetTags() {
    previousSnippetTags_ = std::move(snippetTagCache_);
    snippetTagCache_.clear();
}

// An empty cache takes the whole table. Otherwise merge moves over only the texts not already
// cached, so existing entries win, and duplicates stay in `tags` and go with it.
void ClipMenuRows::adoptSnippetTags(SnippetTagTable tags) const {
    if (snippetTagCache_.empty()) {
        snippetTagCache_ = std::move(tags);
        return;
    }
    snippetTagCache_.merge(tags);
}

// Reads the three preferences once, so a build can pass the same order to every
// menuOrderedSnippets call.
ClipMenuRows::SnippetMenuOrder ClipMenuRows::snippetMenuOrder() const {
    return {prefs::smartSortingEnabled.read(defaults_),
            smartFolderEnabledPreference(SmartFolderKind::code).read(defaults_),
            smartFolderEnabledPreference(SmartFolderKind::terminalCommands).read(defaults_)};
}

std::vector<Snippet> ClipMenuRows::menuOrderedSnippets(const std::vector<Snippet>& snippets) const {
    return menuOrderedSnippets(snippets, snippetMenuOrder());
}

std::vector<Snippet> ClipMenuRows::menuOrderedSnippets(const std::vector<Snippet>& snippets,
                                                       const SnippetMenuOrder& order) const {
    // A snippet that a smart folder lists leaves the snippet sections only while that folder is shown;
    // otherwise it would appear nowhere.
    std::vector<Snippet> out;
    out.reserve(snippets.size());
    // Elements of the sorted temporary are moved into the result; elements of the const input are
    // copied.
    for (auto& snippet : order.smartSorting ? smartSorted(snippets) : snippets) {
        // Tags are detected only when at least one of the two folders is on.
        if (order.codeFolderOn || order.terminalFolderOn) {
            const auto& tags = snippetTags(snippet.text);
            if (order.codeFolderOn && registry_.folderMatches(SmartFolderKind::code, tags)) continue;
            if (order.terminalFolderOn && registry_.folderMatches(SmartFolderKind::terminalCommands, tags))
                continue;
        }
        out.push_back(std::move(snippet));
    }
    return out;
}

// An image clip is titled with the image text plus its pixel size, for example "… · 640 × 480", or
// with the image text alone when the size cannot be read. A text title is cached per clip at index
// 1 when masked and 0 when plain, so toggling masking never reuses the other variant.
std::string ClipMenuRows::menuTitle(const RecentClipboardEntry& entry) const {
    if (entry.imagePNGData) {
        const ByteView png = entry.imagePNGData->bytes();
        if (auto size = pngPixelSize(png))
            return texts::menuImage() + " \u00B7 " + std::to_string(size->width) + " \u00D7 " +
                   std::to_string(size->height);
        return texts::menuImage();
    }
    const bool masking = prefs::sensitiveDataMaskingEnabled.read(defaults_);
    auto& title = shownFacts(entry).titles[masking ? 1 : 0];
    if (!title) {
        const std::string text =
            replacingOccurrences(masking ? maskedClipText(entry) : shownText(entry.text), "\\n", " ");
        title = truncateMiddle(trimmed(text), kTitleLimit, kTitleTail);
    }
    return *title;
}

// hasLongClusters is empty until measured. On the first call it records whether bounding changed
// the text's length; later calls bound the text again only when that was true.
std::string ClipMenuRows::clipToolTip(const RecentClipboardEntry& entry) const {
    if (entry.imagePNGData) return menuTitle(entry);
    const bool masking = prefs::sensitiveDataMaskingEnabled.read(defaults_);
    std::string text = masking ? maskedClipText(entry) : shownText(entry.text);
    auto& longClusters = shownFacts(entry).hasLongClusters[masking ? 1 : 0];
    if (!longClusters) {
        std::string bounded = withBoundedClusters(text);
        longClusters = bounded.size() != text.size();
        text = std::move(bounded);
    } else if (*longClusters) {
        text = withBoundedClusters(text);
    }
    return bidiSafe(text);
}

// Keyed by clip id and masked from the shown part of the text only.
const std::string& ClipMenuRows::maskedClipText(const RecentClipboardEntry& entry) const {
    if (auto it = maskedTextCache_.find(entry.id); it != maskedTextCache_.end()) return it->second;
    // Clips that left the history stay behind; a bound keeps that from growing.
    if (maskedTextCache_.size() >= kMaskedTextCacheLimit) maskedTextCache_.clear();
    // Masked is what is shown: a bounded part of a long text, so the cost never grows with the clip.
    return maskedTextCache_.emplace(entry.id, maskSensitiveData(shownText(entry.text))).first->second;
}

// Drops shown facts and masked texts of clips outside `listed`, the set listedClipIds builds.
void ClipMenuRows::forgetClipsOtherThan(const std::unordered_set<Uuid>& listed) {
    std::erase_if(shownFacts_, [&](const auto& item) { return !listed.contains(item.first); });
    std::erase_if(maskedTextCache_, [&](const auto& item) { return !listed.contains(item.first); });
}

// The union of the history ids and the ids in every smart folder list; an id in both appears once.
std::unordered_set<Uuid> listedClipIds(
    const std::vector<RecentClipboardEntry>& history,
    const std::map<SmartFolderKind, std::vector<RecentClipboardEntry>>& smartFolders) {
    std::unordered_set<Uuid> ids;
    ids.reserve(history.size());
    for (const auto& entry : history) ids.insert(entry.id);
    for (const auto& [kind, list] : smartFolders)
        for (const auto& entry : list) ids.insert(entry.id);
    return ids;
}

// Without the hook, every clip row gets the blank image.
ImageRef ClipMenuRows::menuImage(const RecentClipboardEntry& entry,
                                 std::optional<SmartFolderKind> kind) const {
    if (hooks_.menuImage) return hooks_.menuImage(entry, kind);
    return blankMenuImage();
}

// The target is set only while the weak target is still alive. The identifier goes in as the
// represented object, and the image is blank unless the caller replaces it, as addPinRow does.
MenuItemPtr ClipMenuRows::makeRow(const std::string& title, MenuAction action,
                                  const std::string& identifier) const {
    auto item = MenuItem::make(title, action);
    if (auto target = target_.lock()) item->setTarget(target);
    item->setRepresentedObject(identifier);
    item->setImage(blankMenuImage());
    return item;
}

// With Control held, the shortened title is wrapped in the paste-with-edit format.
std::string ClipMenuRows::pasteRowTitle(const std::string& title, std::uint64_t modifierFlags) const {
    auto shortened = bidiSafe(truncateMiddle(title, kTitleLimit, kTitleTail));
    if (modifierFlags & ModifierFlag::Control) return texts::menuPasteWithEditItemFormat(shortened);
    return shortened;
}

MenuItemPtr ClipMenuRows::makeRecentClipMenuItem(const RecentClipboardEntry& entry, const std::string& title,
                                                 std::optional<int> shortcutIndex,
                                                 std::uint64_t modifierFlags,
                                                 std::optional<SmartFolderKind> kind) const {
    // The same image is set on the row and on its disabled info row.
    const auto image = menuImage(entry, kind);
    auto item = MenuItem::make(bidiSafe(title));
    item->setImage(image);
    auto submenu = Menu::make(item->title());

    auto info =
        MenuItem::make(hooks_.sourceLine ? hooks_.sourceLine(entry) : texts::menuRecentSourceUnknown());
    info->setEnabled(false);
    info->setImage(image);
    submenu->addItem(info);
    submenu->addItem(MenuItem::separator());

    const bool isImage = entry.imagePNGData.has_value();
    auto paste = makeRow(pasteRowTitle(title, modifierFlags), MenuAction::pasteRecentSnippetWithMode,
                         clipPasteModeIdentifier(entry.id, PasteMode::normal));
    paste->setTag(entryItemTag);
    paste->setToolTip(clipToolTip(entry));
    // Indices 0 to 8 map to keys "1" to "9", and 9 maps to "0"; for example, index 2 gives "3".
    // Other indices get no key.
    if (shortcutIndex && *shortcutIndex >= 0 && *shortcutIndex <= 9) {
        paste->setKeyEquivalent(*shortcutIndex == 9 ? "0" : std::to_string(*shortcutIndex + 1));
        paste->setKeyEquivalentModifierMask(ModifierFlag::Command);
    }
    submenu->addItem(paste);
    // Image clips get no plain-text paste row.
    if (!isImage)
        submenu->addItem(makeRow(texts::menuPastePlainTextNow(), MenuAction::pasteRecentSnippetWithMode,
                                 clipPasteModeIdentifier(entry.id, PasteMode::plainText)));
    submenu->addItem(makeRow(texts::menuPasteWithEditNow(), MenuAction::pasteRecentSnippetWithMode,
                             clipPasteModeIdentifier(entry.id, PasteMode::withEdit)));
    submenu->addItem(makeRow(texts::menuPasteKeepClipboardNow(), MenuAction::pasteRecentSnippetWithMode,
                             clipPasteModeIdentifier(entry.id, PasteMode::keepClipboard)));

    const AnalysisText analysis = hooks_.analysisText ? hooks_.analysisText(entry) : AnalysisText{};
    const bool addedRecognised = hooks_.imageOCRMenuSection && hooks_.imageOCRMenuSection(analysis, *submenu);

    // Context actions see the shown part of the text, not the whole clip.
    const auto contextText = joinedContextText(shownText(entry.text), analysis.text);
    const bool addedContext = hooks_.appendContextActions &&
                              hooks_.appendContextActions(*submenu, contextText, clipIdentifier(entry.id),
                                                          kRecentClipContextActions);

    // A text longer than what its row shows is no word typed in the wrong layout: converting megabytes
    // (and keeping them) whenever the row's submenu opens would cost seconds for rows nobody picks.
    const bool offersVariants = entry.text.size() <= 2 * kShownTextEdge;
    // Keyboard variants appear only in main-history rows. After context actions, a separator comes
    // before the variants only when the hook reports some exist, and one always follows. Without
    // context actions, a separator follows only if OCR or variant rows were added. Folder rows get
    // a separator only after OCR or context rows.
    if (!kind) {
        if (addedContext) {
            if (offersVariants && hooks_.hasKeyboardLayoutVariants &&
                hooks_.hasKeyboardLayoutVariants(entry.text))
                submenu->addItem(MenuItem::separator());
            if (offersVariants && hooks_.keyboardVariantMenuItems)
                hooks_.keyboardVariantMenuItems(*submenu, entry.text);
            submenu->addItem(MenuItem::separator());
        } else {
            const bool addedVariants = offersVariants && hooks_.keyboardVariantMenuItems &&
                                       hooks_.keyboardVariantMenuItems(*submenu, entry.text);
            if (addedRecognised || addedVariants) submenu->addItem(MenuItem::separator());
        }
    } else if (addedRecognised || addedContext) {
        submenu->addItem(MenuItem::separator());
    }

    // The pin identifier and the pinned state both depend on `kind`, so a folder row pins within
    // its folder. The first pin row toggles between pinning and unpinning.
    const auto pinId = pinIdentifier(kind, entry.id);
    const bool pinned = isPinned(entry, kind);
    auto addPinRow = [&](const std::string& rowTitle, const std::string& symbol, MenuAction action) {
        auto row = makeRow(rowTitle, action, pinId);
        row->setImage(menuSymbol(symbol));
        submenu->addItem(row);
    };
    addPinRow(pinned ? texts::actionUnpin() : texts::actionPinTop(), pinned ? "pin.slash" : "pin",
              MenuAction::togglePinRecentSnippet);
    addPinRow(texts::actionPinForHour(), "clock", MenuAction::pinRecentSnippetForHour);
    addPinRow(texts::actionPinForDay(), "calendar", MenuAction::pinRecentSnippetForDay);

    item->setSubmenu(submenu);
    return item;
}

MenuItemPtr ClipMenuRows::makeSnippetMenuItem(const Snippet& snippet, std::uint64_t modifierFlags,
                                              const std::optional<RowShortcut>& shortcut,
                                              const std::optional<Uuid>& groupID) const {
    auto item = MenuItem::make(bidiSafe(snippet.title));
    item->setImage(blankMenuImage());
    auto submenu = Menu::make(item->title());

    // A group id selects the group action and identifiers; without one, the root ones are used.
    const auto action =
        groupID ? MenuAction::pasteGroupSnippetWithMode : MenuAction::pasteRootSnippetWithMode;
    auto identifier = [&](PasteMode mode) {
        return groupID ? groupSnippetPasteModeIdentifier(*groupID, snippet.id, mode)
                       : rootSnippetPasteModeIdentifier(snippet.id, mode);
    };
    auto paste = makeRow(pasteRowTitle(snippet.title, modifierFlags), action, identifier(PasteMode::normal));
    paste->setTag(entryItemTag);
    // The tooltip shows the snippet's whole text, unlike clip rows.
    paste->setToolTip(bidiSafe(snippet.text));
    if (shortcut) {
        // The key is lowercased, and only the device-independent modifier bits are kept.
        paste->setKeyEquivalent(lowercased(shortcut->key));
        paste->setKeyEquivalentModifierMask(shortcut->modifiers & ModifierFlag::DeviceIndependentMask);
    }
    submenu->addItem(paste);
    submenu->addItem(makeRow(texts::menuPastePlainTextNow(), action, identifier(PasteMode::plainText)));
    submenu->addItem(makeRow(texts::menuPasteWithEditNow(), action, identifier(PasteMode::withEdit)));
    submenu->addItem(
        makeRow(texts::menuPasteKeepClipboardNow(), action, identifier(PasteMode::keepClipboard)));

    // The context-action set also follows whether the snippet is in a group.
    if (hooks_.appendContextActions) {
        if (groupID)
            hooks_.appendContextActions(*submenu, snippet.text, groupSnippetIdentifier(*groupID, snippet.id),
                                        kGroupSnippetContextActions);
        else
            hooks_.appendContextActions(*submenu, snippet.text, rootSnippetIdentifier(snippet.id),
                                        kRootSnippetContextActions);
    }
    item->setSubmenu(submenu);
    return item;
}

MenuItemPtr ClipMenuRows::makeRootSnippetMenuItem(const Snippet& snippet, std::uint64_t modifierFlags,
                                                  const std::optional<RowShortcut>& shortcut) const {
    return makeSnippetMenuItem(snippet, modifierFlags, shortcut, std::nullopt);
}

MenuItemPtr ClipMenuRows::makeGroupSnippetMenuItem(const Uuid& groupID, const Snippet& snippet,
                                                   std::uint64_t modifierFlags,
                                                   const std::optional<RowShortcut>& shortcut) const {
    return makeSnippetMenuItem(snippet, modifierFlags, shortcut, groupID);
}

// Higher usage count first; on equal counts, the lower original position first.
bool smartSortPrecedes(const std::pair<std::size_t, const Snippet*>& a,
                       const std::pair<std::size_t, const Snippet*>& b) {
    if (a.second->usageCount != b.second->usageCount) return a.second->usageCount > b.second->usageCount;
    return a.first < b.first;
}

// The modifier prefix followed by the key in upper case; none when the item has no key.
std::optional<std::string> shortcutDisplayString(const MenuItem& item) {
    if (item.keyEquivalent().empty()) return std::nullopt;
    return modifierDisplayPrefix(item.keyEquivalentModifierMask()) + uppercased(item.keyEquivalent());
}

// Carries the key and raw modifier bits over unchanged; none when there is no shortcut.
std::optional<RowShortcut> rowShortcut(const std::optional<SnippetShortcut>& shortcut) {
    if (!shortcut) return std::nullopt;
    return RowShortcut{shortcut->key, shortcut->modifiersRawValue};
}

}  // namespace corvane
