// The global hot keys: registers the five configurable ones and the ten quick-paste keys through the
// HotKeys port, checks who sent each press, and runs the hot key's action.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/liveness.h"
#include "clips/clip_model.h"
#include "paste/hot_key_shortcuts.h"
#include "paste/menu_placement.h"
#include "paste/newest_copy_paste.h"
#include "platform/event_monitors.h"
#include "platform/hot_keys.h"
#include "platform/main_loop.h"
#include "platform/user_defaults.h"

namespace corvane {

class HotKeyController {
  public:
    struct Ports {
        MainLoop& loop;
        UserDefaults& defaults;
        HotKeys& hotKeys;
        // The modifier keys held when a hot key's action runs (Alt keeps the clipboard on quick paste).
        EventMonitors& monitors;
    };

    // What the actions need of the rest of the application. Every hook may be empty (then it does
    // nothing and answers nothing).
    struct Hooks {
        // Remembers the window in front and its focused element, forgetting an earlier one.
        std::function<void()> captureFocusedElement;
        // Open menu: the custom panel at the pointer when it is on, else the status menu.
        std::function<bool()> isCustomMenuEnabled;
        std::function<void(ScreenPoint)> showCustomMenu;
        std::function<void()> setPasteHotKeyVariant;
        std::function<void()> rebuildMenu;
        // The pointer, the screens (main first) and the menu's extent, in the placement's coordinates.
        std::function<ScreenPoint()> pointerLocation;
        std::function<std::vector<ScreenFrames>()> screens;
        std::function<MenuExtent()> menuExtent;
        std::function<void(ScreenPoint)> popUpMenuAt;
        // Moves the open menu's top-left corner, in the placement's coordinates.
        std::function<void(ScreenPoint)> moveOpenMenuTo;
        // Translate.
        std::function<void()> handleTranslateHotKey;
        // Plain paste: the clipboard's plain string, untrimmed; without one, why not (for the log). It is
        // handed to `then` once read, which may be later: the owner is never waited for here.
        struct ClipboardText {
            std::optional<std::string> text;
            std::string whyNot;
        };
        std::function<void(std::function<void(ClipboardText)> then)> clipboardTextForPlainPaste;
        std::function<void(const std::string& text, bool withEdit, bool keepClipboard)> pasteText;
        // Layout conversion: permission, then the copy of the selection, then the conversion.
        std::function<bool()> ensureAccessibilityPermission;
        std::function<void(std::function<void(bool arrived)>)> copySelectionFromFrontmostApp;
        std::function<void(bool arrived)> cycleKeyboardLayout;
        // Append.
        std::function<void()> appendSelectionToClipboard;
        // Quick paste.
        std::function<std::vector<RecentClipboardEntry>()> visibleRecentClipboard;
        // Chooses what a paste of the newest clip pastes (see NewestCopyPaste), once a copy made a moment
        // ago has arrived or its wait has ended, and hands the choice to `then`: the numbered pastes count
        // that copy first, recorded or not.
        std::function<void(std::function<void(const NewestCopyPaste::Choice&)> then)> chooseNewest;
        // Pastes a clip; a paste chosen by chooseNewest gives the end of its wait (`waitEnds`), past which
        // its write waits for nothing.
        std::function<void(const RecentClipboardEntry&, bool withEdit, bool keepClipboard, bool plainText,
                           std::optional<Date> waitEnds)>
            pasteEntry;
        // Pastes the copy the choice was made for, read and accepted but not recorded yet, from the
        // capture's read of it.
        std::function<void(const NewestCopyPaste::Choice&, bool keepClipboard)> pasteCopyAsRead;
    };

    HotKeyController(Ports ports, Hooks hooks);
    HotKeyController(const HotKeyController&) = delete;
    HotKeyController& operator=(const HotKeyController&) = delete;

    static std::uint32_t signature() { return fourCharCode(kHotKeySignatureText); }

    // Releases every hot key, then registers the configurable ones (their stored shortcut or default)
    // and the quick-paste keys.
    void registerHotKeys();
    void unregisterHotKeys();
    // A failure logs "registration failed id=… status=…" and leaves only this hot key inactive.
    void registerHotKey(std::uint32_t id, std::uint16_t keyCode, std::uint32_t modifiers);
    // Every press: only our own signature and a registered id are acted on. `modifiers` are those of
    // the combination that fired (HotKeyModifier bits).
    void hotKeyEventHandler(HotKeyIdentifier identifier, std::uint32_t modifiers = 0);
    // Alt counts as held when the combination had it or the keyboard holds it now: a quick press may be
    // over before the handler runs.
    void handleHotKey(std::uint32_t id, std::uint32_t modifiers = 0);
    // While our own chord is posted, no hot key takes it.
    void suspendHotKeys(bool suspended) { ports_.hotKeys.setSuspended(suspended); }

    // The ids registered now, in registration order (a quick-paste id twice: with and without Alt).
    std::vector<std::uint32_t> registeredIds() const;
    // Whether the last registerHotKeys could not register the hot key (another client holds its chord);
    // releasing the grabs while a shortcut is recorded leaves this as it was.
    bool registrationFailed(std::uint32_t id) const;
    // Whether the X server refused `shortcut` the last time any hot key tried it (another client holds
    // it); a shortcut never tried is not known as refused.
    bool isRefusedElsewhere(const SnippetShortcut& shortcut) const;
    ScreenPoint menuOriginAtPointer(ScreenPoint pointer) const;

  private:
    struct Registered {
        HotKeyRef ref;
        std::uint32_t id;
    };

    void openMenuAtPointer();
    void quickPaste(std::size_t index, bool optionHeld);

    Ports ports_;
    Hooks hooks_;
    bool handlerInstalled_ = false;
    std::vector<Registered> hotKeyRefs_;
    std::vector<std::uint32_t> failedIds_;
    // Key code and modifiers of the combinations the server refused when last tried.
    std::vector<std::pair<std::uint16_t, std::uint32_t>> refusedCombinations_;
    Liveness liveness_;
};

}  // namespace corvane
