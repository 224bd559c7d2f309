// Mirrors status-menu items into custom panel nodes: which items the panel shows, how each is
// presented, its previews, its commands, and the action submenus of clip and snippet rows as lazy
// children that are mirrored only when the panel opens them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/liveness.h"
#include "base/uuid.h"
#include "clips/clip_model.h"
#include "custommenu/custom_menu_node.h"
#include "richtext/rich_text_reader.h"

namespace corvane {

// The most markup of a clip's HTML that a preview reads. A preview shows at most 18 lines of the start of
// a clip; the toolkit's HTML import of a whole page takes tens of milliseconds at every opening.
inline constexpr std::size_t kHtmlPreviewMarkupLimit = 64 * 1024;

// The start of `html` that a preview is read from: all of it up to the limit, else cut before the last
// tag that starts within the limit (UTF-16 text at a whole code unit).
std::string_view htmlPreviewPrefix(std::string_view html);

class MenuMirror {
  public:
    struct Sources {
        // The clip an id names, in the history or a smart folder.
        std::function<std::optional<RecentClipboardEntry>(const Uuid&)> recentEntry;
        // The action submenu of a clip or snippet row of `menu`, built on demand: an item whose submenu
        // holds it, or none when the row's clip or snippet is gone.
        std::function<MenuItemPtr(const MenuItem& item, Menu& menu)> hydrateActionSubmenu;
        // The hint line of the latest build, if any.
        std::function<std::optional<std::string>()> openMenuHintText;
        // Reads clip markup; without it no attributed preview is made.
        RichTextReader* reader = nullptr;
        // Receives the commands whose item target is gone.
        std::weak_ptr<MenuActionTarget> defaultReceiver;
        // The card-sized picture kept for an image clip; without it every card decodes its own.
        std::function<std::shared_ptr<ClipPreviewPicture>(const RecentClipboardEntry&)> previewPicture;
    };

    explicit MenuMirror(Sources sources);
    void setDefaultReceiver(std::weak_ptr<MenuActionTarget> receiver) {
        sources_.defaultReceiver = std::move(receiver);
    }
    const std::weak_ptr<MenuActionTarget>& defaultReceiver() const { return sources_.defaultReceiver; }

    // One item with its subtree; none for an item the panel does not show.
    std::optional<CustomMenuNode> mirrorMenuItems(const MenuItem& item, const std::string& id) const;
    // Gives a node mirrored from `item`, whose submenu rows are made when asked, another id: its own
    // and the ones its children will get.
    void moveNode(CustomMenuNode& node, const MenuItem& item, const std::string& id) const;
    // Every item of `menu` as "<prefix>i", separators trimmed.
    std::vector<CustomMenuNode> mirrorItems(const Menu& menu, const std::string& prefix) const;

    CustomMenuNodePresentation presentation(const MenuItem& item, bool hasImagePreview) const;
    // The rich text of the clip an entry row names: RTFD, then RTF, then HTML payloads, each over the
    // payload items in order; the first non-empty reading, restyled for display.
    std::optional<RichText> attributedPreview(const MenuItem& item) const;
    // The PNG of the image clip an entry row names, decoded only when drawn.
    std::optional<CustomMenuImagePreview> imagePreview(const MenuItem& item) const;
    // A paste-with-edit row of a clip that is an image.
    bool editsImage(const MenuItem& item) const;

  private:
    std::optional<RecentClipboardEntry> entryOf(const MenuItem& item) const;
    std::optional<CustomMenuImagePreview> imagePreviewOf(const RecentClipboardEntry& entry) const;
    std::optional<RichText> attributedPreviewOf(const RecentClipboardEntry& entry) const;
    bool wantsLazyChildren(const MenuItem& item) const;
    CustomMenuChildrenProvider lazyProvider(const MenuItem& item, const std::string& id) const;
    // The children of a submenu whose rows are still to be made, mirrored once when first asked for.
    CustomMenuChildrenProvider pendingRowsProvider(const MenuPtr& submenu, const std::string& id) const;

    Sources sources_;
    std::vector<std::string> hintTexts_;
    Liveness liveness_;
};

}  // namespace corvane
