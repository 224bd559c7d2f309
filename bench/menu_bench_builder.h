// The status menu builder and the custom panel's controller as the menu benchmarks set them up over their
// own content: one place for the hooks and sources they share.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "clips/clip_model.h"
#include "custommenu/custom_menu_controller.h"
#include "menu/clip_images.h"
#include "menu/status_menu_builder.h"

#include "menu_bench_data.h"

namespace corvane::bench {

// What the menus show besides the clipboard.
struct MenuContent {
    std::vector<RecentClipboardEntry> history;
    SmartFolderClipboard folders;
    std::vector<Snippet> rootSnippets;
    std::vector<SnippetGroup> groups;
};

// The clip rows' hooks: thumbnails from `images`, each clip's key from `storageKey`, no folder pins.
// A clip's storage key, computed once per clip and kept in `keys`, as the history keeps it.
inline std::function<std::string(const RecentClipboardEntry&)> keptStorageKeys(
    std::unordered_map<Uuid, std::string>& keys) {
    return [&keys](const RecentClipboardEntry& e) {
        auto it = keys.find(e.id);
        if (it == keys.end()) it = keys.emplace(e.id, storageKeyFor(e.text, e.imagePNGData)).first;
        return it->second;
    };
}

inline ClipMenuRows::Hooks menuRowHooks(ClipImages& images,
                                        std::function<std::string(const RecentClipboardEntry&)> storageKey) {
    ClipMenuRows::Hooks hooks;
    hooks.now = [] { return Date::systemNow(); };
    hooks.storageKey = std::move(storageKey);
    hooks.isFolderPinned = [](SmartFolderKind, const RecentClipboardEntry&) { return false; };
    hooks.detectAutoTags = tagsOf;
    hooks.menuImage = [&images](const RecentClipboardEntry& e, std::optional<SmartFolderKind>) {
        return images.menuImage(e, PinBadge::unpinned);
    };
    hooks.sourceLine = [](const RecentClipboardEntry& e) {
        return recentEntrySourceLine(e, Date::systemNow());
    };
    return hooks;
}

// The builder's sources over `content` (which must outlive the builder): every smart folder, search and
// translation on, and "clipboard text" on the clipboard, translated as `translation`.
inline StatusMenuBuilder::Sources menuSources(const MenuContent& content,
                                              std::optional<SharedText> translation = std::nullopt) {
    return StatusMenuBuilder::Sources{
        .recentClipboard = [&content]() -> const std::vector<RecentClipboardEntry>& {
            return content.history;
        },
        .smartFolderClipboard = [&content]() -> const SmartFolderClipboard& { return content.folders; },
        .rootSnippets = [&content]() -> const std::vector<Snippet>& { return content.rootSnippets; },
        .groups = [&content]() -> const std::vector<SnippetGroup>& { return content.groups; },
        .enabledSmartFolderKinds =
            [] {
                return std::vector<SmartFolderKind>(kAllSmartFolderKinds.begin(), kAllSmartFolderKinds.end());
            },
        .isMenuSearchEnabled = [] { return true; },
        .isTranslationEnabled = [] { return true; },
        .isMenuTimingLogEnabled = [] { return false; },
        .currentPasteboardTrimmedString = [] { return std::optional<std::string>("clipboard text"); },
        .translatedClipboardText = [translation] { return translation; },
        .isTranslatingClipboard = [] { return false; }};
}

// The custom panel controller's hooks over the main menu `builder` builds (looked up at each call).
inline CustomMenuController::Hooks mirrorHooks(const std::unique_ptr<StatusMenuBuilder>& builder) {
    return CustomMenuController::Hooks{
        .checkPasteboard = {},
        .expireTimedPins = {},
        .nextMenuHint = [&builder] { return builder->hints().nextMenuHint(); },
        .setOpenMenuHintText =
            [&builder](std::optional<std::string> hint) {
                builder->hints().setOpenMenuHintText(std::move(hint));
            },
        .openMenuHintText = [&builder] { return builder->hints().openMenuHintText(); },
        .buildMainMenu = [&builder] { return builder->buildDetachedMenu(MenuVariant::main, false, ""); }};
}

}  // namespace corvane::bench
