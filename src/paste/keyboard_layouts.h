// The keyboard layouts for converting text typed in the wrong layout: their tables, read at launch and
// again whenever the desktop's layouts change; the conversions of a text, cached; switching the layout;
// and the layout-cycle hot key's work once the selection has been copied.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/liveness.h"
#include "paste/keyboard_layout_map.h"
#include "paste/keyboard_layout_variants.h"
#include "platform/keyboard_input_sources.h"
#include "platform/user_defaults.h"

namespace corvane {

class KeyboardLayouts {
  public:
    static constexpr std::size_t kVariantCacheLimit = 220;
    // The layout the cycle hot key switched to last.
    static constexpr const char* kLastTargetIDKey = "cycleKeyboardLayout.lastTargetID";

    // Every hook may be empty (then it does nothing or answers nothing).
    struct Hooks {
        // The clipboard's text trimmed of blanks and line breaks, handed to `then` once read (which may
        // be later: the owner is never waited for here).
        std::function<void(std::function<void(std::optional<std::string>)> then)>
            currentPasteboardTrimmedString;
        std::function<void(const std::string& text, bool withEdit, bool keepClipboard)> pasteText;
        // Records what the clipboard holds as a clip.
        std::function<void(bool force)> captureClipboard;
        // Takes the copy's clipboard change as seen, so it never becomes a clip of its own.
        std::function<void()> adoptCopiedChange;
    };

    // Without `sources` there are no layouts and no current one. Follows the changes `sources` tells of
    // for as long as it lives; `sources` must outlive it.
    KeyboardLayouts(UserDefaults& defaults, KeyboardInputSources* sources, Hooks hooks = {});
    ~KeyboardLayouts();
    KeyboardLayouts(const KeyboardLayouts&) = delete;
    KeyboardLayouts& operator=(const KeyboardLayouts&) = delete;

    // Reads the tables of the configured layouts; only the first call of a launch does anything.
    void loadKeyboardLayoutMaps();
    // The configured layouts changed: the cached conversions go, and tables that were read are read again
    // (logged when the layouts differ). Before the launch's first read there is nothing to read again.
    void keyboardInputSourcesChanged();
    const std::vector<KeyboardLayoutMap>& keyboardLayoutMapsCache() const { return keyboardLayoutMapsCache_; }
    std::optional<std::string> currentKeyboardInputSourceID();
    // Makes the layout with this id current: false for an empty id, true at once when it is current
    // already, otherwise whether it is current after switching.
    bool selectKeyboardInputSource(const std::string& id);

    // The conversions of the text (as passed in, not trimmed), without the cache.
    std::vector<KeyboardLayoutPasteVariant> buildKeyboardLayoutVariants(const std::string& text);
    // The same through the cache of the kVariantCacheLimit texts computed last (a hit does not renew a
    // text; empty results are kept too).
    std::vector<KeyboardLayoutPasteVariant> keyboardLayoutVariants(const std::string& text);

    // The layout-cycle hot key's completion, `selectionArrived` telling whether the copy changed the
    // clipboard: the copied text is converted into the layout after the one chosen last (wrapping around),
    // that layout is selected, and the converted text pasted over the selection and recorded as a clip.
    // Without a fresh copy nothing happens, so text that was on the clipboard before is never pasted.
    void cycleKeyboardLayout(bool selectionArrived);

    const std::vector<std::string>& keyboardVariantCacheOrder() const { return keyboardVariantCacheOrder_; }

  private:
    // The rest of the cycle once the copied text is read.
    void pasteNextVariant(const std::optional<std::string>& text);

    UserDefaults& defaults_;
    KeyboardInputSources* sources_;
    Hooks hooks_;
    bool didLoadKeyboardLayoutMapsThisLaunch_ = false;
    std::vector<KeyboardLayoutMap> keyboardLayoutMapsCache_;
    std::map<std::string, std::vector<KeyboardLayoutPasteVariant>> keyboardVariantCache_;
    std::vector<std::string> keyboardVariantCacheOrder_;
    Liveness liveness_;
};

}  // namespace corvane
