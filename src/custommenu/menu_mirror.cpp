#include "custommenu/menu_mirror.h"

#include <algorithm>

#include "menu/clip_menu_rows.h"
#include "menu/menu_hints.h"
#include "menu/menu_identifiers.h"
#include "menu/menu_tags.h"
#include "menu/png_size.h"
#include "platform/pasteboard.h"
#include "richtext/preview_restyle.h"
#include "texts/catalogue.h"

namespace corvane {

std::string_view htmlPreviewPrefix(std::string_view html) {
    if (html.size() <= kHtmlPreviewMarkupLimit) return html;
    // Text in UTF-16 (with its byte-order mark) is cut at a whole code unit.
    if (html.starts_with("\xFF\xFE") || html.starts_with("\xFE\xFF"))
        return html.substr(0, kHtmlPreviewMarkupLimit & ~std::size_t(1));
    // Before the last tag that starts within the limit: no tag, and no UTF-8 sequence, is cut in two.
    const std::size_t cut = html.rfind('<', kHtmlPreviewMarkupLimit);
    if (cut != std::string_view::npos && cut > 0) return html.substr(0, cut);
    std::size_t end = kHtmlPreviewMarkupLimit;
    while (end > 0 && (static_cast<unsigned char>(html[end]) & 0xC0) == 0x80) --end;
    return html.substr(0, end);
}

namespace {

bool isLazySubmenuAction(const std::optional<MenuAction>& action) {
    return action && (*action == MenuAction::pasteRecentSnippet || *action == MenuAction::pasteRootSnippet ||
                      *action == MenuAction::pasteGroupSnippet);
}

// What a click on a row with a submenu runs: the first enabled paste row of a clip's or snippet's action
// submenu, the entry row that names its paste mode. A folder of clips or snippets (older clips, a smart
// folder, a snippet group) holds entry rows too, each of another clip, and has none: a click opens it,
// and a submitted search goes on into the rows of it that match.
const MenuItem* primarySource(const MenuItem& item) {
    if (!item.submenu()) return nullptr;
    for (const auto& child : item.submenu()->items())
        if (child->tag() == entryItemTag && child->isEnabled() && child->action() &&
            pasteModeOfMenuItem(child->representedObject()))
            return child.get();
    return nullptr;
}

}  // namespace

MenuMirror::MenuMirror(Sources sources) : sources_(std::move(sources)), hintTexts_(MenuHints::hintTexts()) {}

std::vector<CustomMenuNode> MenuMirror::mirrorItems(const Menu& menu, const std::string& prefix) const {
    std::vector<CustomMenuNode> nodes;
    nodes.reserve(menu.numberOfItems());
    const auto& items = menu.items();
    for (std::size_t i = 0; i < items.size(); ++i)
        if (auto node = mirrorMenuItems(*items[i], prefix + std::to_string(i)))
            nodes.push_back(std::move(*node));
    return trimMenuNodeSeparators(std::move(nodes));
}

std::optional<CustomMenuNode> MenuMirror::mirrorMenuItems(const MenuItem& item, const std::string& id) const {
    if (item.view() && item.tag() != translationItemTag) return std::nullopt;
    CustomMenuNode node;
    node.id = id;
    // A submenu whose rows the status menu makes only when asked (a snippet group's, of thousands) is
    // mirrored when the panel asks: at the opening of the row, or at a search. It holds no paste row of
    // its own row's clip or snippet, so no primary source.
    const bool pendingRows = item.submenu() && item.submenu()->hasPendingItems();
    if (pendingRows) {
        node.childrenProvider = pendingRowsProvider(item.submenu(), id);
        node.lazyChildrenAreSearched = true;
        node.lazyChildrenKey = item.submenu()->pendingItemsKey();
    } else if (item.submenu()) {
        node.children = mirrorItems(*item.submenu(), id + "-");
    }
    const MenuItem* source = pendingRows ? nullptr : primarySource(item);
    if (!pendingRows && node.children.empty() && wantsLazyChildren(item))
        node.childrenProvider = lazyProvider(item, id);
    const bool actionSubmenu = node.childrenProvider && !pendingRows;

    const auto& attributed = item.attributedTitle();
    node.title = attributed && !attributed->plainText.empty() ? attributed->plainText : item.title();
    if (!item.image().empty()) node.image = item.image();
    node.toolTip = item.toolTip();
    node.isEnabled = item.isEnabled();
    node.isSeparator = item.isSeparatorItem();
    node.state = item.state();
    node.shortcut = shortcutDisplayString(item);
    if (const auto entry = entryOf(item)) {
        node.imagePreview = imagePreviewOf(*entry);
        // A row whose submenu is built when opened is drawn as a plain row: its rich preview would never
        // be seen, and reading every clip's rich data at every refresh is what makes a refresh slow.
        if (!actionSubmenu) node.attributedPreview = attributedPreviewOf(*entry);
    }
    if (item.isEnabled()) node.command = CustomMenuCommand::make(item, sources_.defaultReceiver);

    auto sourceCommand = source ? CustomMenuCommand::make(*source, sources_.defaultReceiver) : nullptr;
    if (actionSubmenu) {
        node.primaryCommand =
            sourceCommand ? sourceCommand : CustomMenuCommand::make(item, sources_.defaultReceiver);
        node.presentation = CustomMenuNodePresentation::standard();
    } else {
        node.primaryCommand = std::move(sourceCommand);
        node.presentation = presentation(item, node.imagePreview.has_value());
    }
    return node;
}

bool MenuMirror::wantsLazyChildren(const MenuItem& item) const {
    return item.tag() == entryItemTag && isLazySubmenuAction(item.action()) &&
           !pasteModeOfMenuItem(item.representedObject()) && item.menu() != nullptr;
}

CustomMenuChildrenProvider MenuMirror::lazyProvider(const MenuItem& item, const std::string& id) const {
    auto copy = item.copy();
    if (!copy) return {};
    // The menu the row was in is held with the node: a later build may replace that row (and the folder
    // submenu it was in) in the menu it built while a shown panel still holds this node.
    return [this, alive = liveness_.weak(), menu = item.menu(), copy = std::move(copy),
            id]() -> std::vector<CustomMenuNode> {
        if (alive.expired() || !menu || !sources_.hydrateActionSubmenu) return {};
        auto hydrated = sources_.hydrateActionSubmenu(*copy, *menu);
        if (!hydrated || !hydrated->submenu()) return {};
        return mirrorItems(*hydrated->submenu(), id + "-lazy-");
    };
}

void MenuMirror::moveNode(CustomMenuNode& node, const MenuItem& item, const std::string& id) const {
    node.id = id;
    if (item.submenu() && !node.childrenProvider.moveUnder(id))
        node.childrenProvider = pendingRowsProvider(item.submenu(), id);
}

CustomMenuChildrenProvider MenuMirror::pendingRowsProvider(const MenuPtr& submenu,
                                                           const std::string& id) const {
    // The rows last mirrored, under the id they were mirrored for, and the submenu's rows they were
    // mirrored from. The status menu keeps a group's row across builds and makes the rows of its
    // submenu again when what they show may have changed (whether the clipboard holds text, which its
    // save row follows): rows made again are mirrored again.
    struct Mirrored {
        std::string id;
        std::vector<MenuItemPtr> from;
        std::optional<std::vector<CustomMenuNode>> rows;
    };
    auto mirrored = std::make_shared<Mirrored>();
    return CustomMenuChildrenProvider::underId(
        id,
        [this, alive = liveness_.weak(), menu = std::weak_ptr<Menu>(submenu),
         mirrored](const std::string& id) -> std::vector<CustomMenuNode> {
            const bool mirroredHere = mirrored->rows && mirrored->id == id;
            auto liveMenu = menu.lock();
            if (alive.expired() || !liveMenu)
                return mirroredHere ? *mirrored->rows : std::vector<CustomMenuNode>{};
            // Made now when they were still to be made.
            const auto& items = liveMenu->items();
            if (mirroredHere && mirrored->from == items) return *mirrored->rows;
            mirrored->rows = mirrorItems(*liveMenu, id + "-");
            mirrored->id = id;
            mirrored->from = items;
            return *mirrored->rows;
        });
}

CustomMenuNodePresentation MenuMirror::presentation(const MenuItem& item, bool hasImagePreview) const {
    using P = CustomMenuNodePresentation;
    if (item.tag() == entryItemTag) return hasImagePreview ? P::imagePreview() : P::multilinePreview();
    if (item.tag() == translationItemTag && item.isEnabled()) return P::multilinePreview();
    if (item.tag() == recognizingItemTag || item.tag() == historyLoadingItemTag) return P::loading();
    const auto& title = item.title();
    const auto openHint = sources_.openMenuHintText ? sources_.openMenuHintText() : std::nullopt;
    if (openHint && title == *openHint) return P::hint();
    static const auto hints = MenuHints::hintTexts();
    if (std::find(hints.begin(), hints.end(), title) != hints.end() ||
        title == texts::hintModifierKeepClipboard())
        return P::hint();
    // A disabled row with an action is a command that cannot be used now (save the clipboard while it
    // holds no text): drawn as its neighbours are, dimmed, rather than as a section's title.
    if (!item.isEnabled() && !item.isSeparatorItem() && !item.action()) return P::sectionHeader();
    if (title == texts::menuPastePlainTextNow()) return P::pasteOption("doc.plaintext");
    if (title == texts::menuPasteWithEditNow())
        return P::pasteOption(editsImage(item) ? "paintbrush" : "pencil");
    if (title == texts::menuPasteKeepClipboardNow()) return P::pasteOption("clipboard");
    return P::standard();
}

bool MenuMirror::editsImage(const MenuItem& item) const {
    if (item.action() != MenuAction::pasteRecentSnippetWithMode) return false;
    const auto text = item.representedString();
    if (!text || !sources_.recentEntry) return false;
    const auto id = Uuid::parse(pipeSeparatedComponent(0, *text));
    if (!id) return false;
    const auto entry = sources_.recentEntry(*id);
    return entry && entry->isImage();
}

std::optional<RecentClipboardEntry> MenuMirror::entryOf(const MenuItem& item) const {
    if (item.tag() != entryItemTag || !sources_.recentEntry) return std::nullopt;
    return parseSmartRecentIdentifier(item, sources_.recentEntry);
}

std::optional<CustomMenuImagePreview> MenuMirror::imagePreview(const MenuItem& item) const {
    const auto entry = entryOf(item);
    return entry ? imagePreviewOf(*entry) : std::nullopt;
}

std::optional<RichText> MenuMirror::attributedPreview(const MenuItem& item) const {
    const auto entry = entryOf(item);
    return entry ? attributedPreviewOf(*entry) : std::nullopt;
}

std::optional<CustomMenuImagePreview> MenuMirror::imagePreviewOf(const RecentClipboardEntry& entry) const {
    if (!entry.imagePNGData) return std::nullopt;
    const auto size = pngPixelSize(entry.imagePNGData->bytes());
    if (!size) return std::nullopt;
    return CustomMenuImagePreview{*entry.imagePNGData, size->width, size->height,
                                  sources_.previewPicture ? sources_.previewPicture(entry) : nullptr};
}

std::optional<RichText> MenuMirror::attributedPreviewOf(const RecentClipboardEntry& entry) const {
    if (!sources_.reader) return std::nullopt;
    static const std::pair<const char*, RichDocumentType> kinds[] = {
        {PasteboardType::Rtfd, RichDocumentType::rtfd},
        {PasteboardType::Rtf, RichDocumentType::rtf},
        {PasteboardType::Html, RichDocumentType::html},
    };
    for (const auto& [type, documentType] : kinds) {
        for (const auto& payload : entry.payloadItems) {
            const SharedBytes* data = payload.dataForType(type);
            if (!data) continue;
            std::string_view bytes(reinterpret_cast<const char*>(data->data()), data->size());
            if (documentType == RichDocumentType::html) bytes = htmlPreviewPrefix(bytes);
            auto reading = sources_.reader->attributedStringFromRichData(bytes, documentType);
            auto* text = std::get_if<RichText>(&reading);
            if (text && !text->text.empty()) return restylePreviewText(*text);
        }
    }
    return std::nullopt;
}

}  // namespace corvane
