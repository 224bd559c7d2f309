// The status item's icon, drawn from the appearance preferences: the chosen glyph in the chosen set,
// falling back to the application's asset "I" or a symbol image when the set has no artwork for it.
#pragma once

#include <optional>

#include "platform/asset_catalog.h"
#include "platform/image.h"
#include "platform/status_item.h"
#include "platform/user_defaults.h"
#include "settings/support_preferences.h"

namespace corvane {

class StatusItemIcon {
  public:
    static constexpr double kMenuIconSize = 18;
    static constexpr const char* kCorvaneFallbackAsset = "I";

    StatusItemIcon(StatusItem& statusItem, UserDefaults& defaults, const AssetCatalog& assets)
        : statusItem_(statusItem), owned_(std::in_place, defaults), preferences_(*owned_), assets_(assets) {}
    // Over the application's one appearance store.
    StatusItemIcon(StatusItem& statusItem, const SupportPreferences& preferences, const AssetCatalog& assets)
        : statusItem_(statusItem), preferences_(preferences), assets_(assets) {}

    // Loads the preferences and sets the icon they choose. When even the fallback asset "I" is missing
    // the icon stays as it is; a missing symbol leaves the item without an image.
    void updateStatusItemIcon();
    // While a paste waits for the copy just made: a clock in place of the icon, and a tool tip that says
    // so; the chosen icon and the usual tool tip come back after.
    void showPasteWaiting(bool waiting);
    static constexpr const char* kPasteWaitingSymbol = "clock";

    // The image for a choice; nothing means "keep the current image".
    static std::optional<ImageRef> imageFor(const SupportState& state, const AssetCatalog& assets);

  private:
    StatusItem& statusItem_;
    std::optional<SupportPreferences> owned_;
    const SupportPreferences& preferences_;
    const AssetCatalog& assets_;
};

}  // namespace corvane
