/*
 * Chooses and sets the status item's image from the appearance state, and swaps in a clock while a
 * paste waits. imageFor picks the image; updateStatusItemIcon applies it only when one was chosen;
 * showPasteWaiting restores the chosen icon through updateStatusItemIcon once the wait ends.
 */
#include "app/status_item_icon.h"

#include "texts/catalogue.h"

namespace corvane {

namespace {

ImageRef templateImage(std::string name, double size) {
    ImageRef image;
    image.assetName = std::move(name);
    image.isTemplate = true;
    image.pointWidth = size;
    image.pointHeight = size;
    return image;
}

}  // namespace

std::optional<ImageRef> StatusItemIcon::imageFor(const SupportState& state, const AssetCatalog& assets) {
    // The named artwork is tried first, then the icon's fallback symbol, then the application
    // asset.
    if (auto name = imageName(state.selectedIcon, state.selectedIconSet); name && assets.hasImage(*name))
        return templateImage(*name, kMenuIconSize);
    if (auto symbol = fallbackSymbol(state.selectedIcon)) {
        // A symbol the desktop lacks still replaces the image: the item shows none.
        if (!assets.hasImage(*symbol)) return ImageRef{};
        // This is only reached when the set has no artwork under the image name.
        return templateImage(*symbol, kMenuIconSize);
    }
    if (!assets.hasImage(kCorvaneFallbackAsset)) return std::nullopt;
    // The fallback asset is drawn at its own size.
    return templateImage(kCorvaneFallbackAsset, 0);
}

void StatusItemIcon::updateStatusItemIcon() {
    if (auto image = imageFor(preferences_.load(), assets_)) statusItem_.setImage(*image);
}

void StatusItemIcon::showPasteWaiting(bool waiting) {
    if (!waiting) {
        updateStatusItemIcon();
        statusItem_.setToolTip(texts::appTooltip());
        return;
    }
    // When the catalog has no clock, the icon stays as it is, but the waiting tool tip is still
    // set.
    if (assets_.hasImage(kPasteWaitingSymbol))
        statusItem_.setImage(templateImage(kPasteWaitingSymbol, kMenuIconSize));
    statusItem_.setToolTip(texts::appTooltipPasteWaiting());
}

}  // namespace corvane
