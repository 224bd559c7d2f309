/*
 * Registers the global hot keys and dispatches their presses to optional hooks, each of which may
 * be empty. registerHotKeys drops earlier registrations, installs the event handler once, and
 * registers each configurable hot key from its stored shortcut or its default. It then registers
 * each quick-paste key twice, with and without Option. registerHotKey keeps the refs that succeed
 * and records failed ids and refused key-and-modifier combinations, which isRefusedElsewhere
 * checks snippet shortcuts against. A press reaches hotKeyEventHandler, which filters by signature
 * and registered id; handleHotKey then refreshes the focus note and routes by id.
 */
#include "paste/hot_key_controller.h"

#include <algorithm>

#include "base/log.h"
#include "platform/modifiers.h"
#include "platform/physical_keys.h"

namespace corvane {

HotKeyController::HotKeyController(Ports ports, Hooks hooks) : ports_(ports), hooks_(std::move(hooks)) {}

void HotKeyController::registerHotKeys() {
    unregisterHotKeys();
    // Failed ids are per round. refusedCombinations_ is not cleared here: a combination leaves it
    // only when registerHotKey handles that combination again.
    failedIds_.clear();
    // The handler is installed once for the controller's life; unregistering does not remove it,
    // so the weak check guards presses that arrive after destruction.
    if (!handlerInstalled_) {
        auto alive = liveness_.weak();
        ports_.hotKeys.installHandler([this, alive](HotKeyIdentifier identifier, std::uint32_t modifiers) {
            if (!alive.expired()) hotKeyEventHandler(identifier, modifiers);
        });
        handlerInstalled_ = true;
    }
    for (const auto& hotKey : configurableHotKeys()) {
        const auto stored = loadShortcut(ports_.defaults, std::string(hotKey.defaultsKey));
        // A stored shortcut replaces both the key and the modifiers, and its modifiers are masked
        // to the device-independent bits.
        const std::string key = stored ? stored->key : std::string(hotKey.defaultKey);
        const auto keyCode = keyCodeForCharacter(key);
        // A character with no key code is skipped silently, and it is not recorded as failed.
        if (!keyCode) continue;
        const std::uint64_t flags = stored ? (stored->modifiersRawValue & ModifierFlag::DeviceIndependentMask)
                                           : hotKey.defaultModifiers;
        // Shortcuts refused for lacking a modifier are only logged; they are not added to
        // failedIds_ or refusedCombinations_.
        if (!isAcceptableGlobalHotKey(flags)) {
            logFormat(logAreas::hotKey, "refused id=%u: a global hot key needs Super, Ctrl or Alt",
                      {static_cast<std::int64_t>(hotKey.id)});
            continue;
        }
        registerHotKey(hotKey.id, *keyCode, carbonModifiers(flags));
    }
    // Quick-paste modifiers are fixed and not read from the defaults.
    constexpr std::uint32_t quickPaste = HotKeyModifier::Command | HotKeyModifier::Control;
    for (std::size_t i = 0; i < kQuickPasteCharacters.size(); ++i) {
        const auto keyCode = keyCodeForCharacter(kQuickPasteCharacters.substr(i, 1));
        if (!keyCode) continue;
        // The id is the character's position after firstQuickPaste, so the third character gets
        // firstQuickPaste + 2. handleHotKey subtracts the base again to get index 2. Both grabs
        // share this id, so a press of either form reaches the same paste.
        const auto id = HotKeyId::firstQuickPaste + static_cast<std::uint32_t>(i);
        registerHotKey(id, *keyCode, quickPaste);
        // X11 grabs match the modifiers exactly: the keep-clipboard form, with Alt held, is its own grab.
        registerHotKey(id, *keyCode, quickPaste | HotKeyModifier::Option);
    }
}

void HotKeyController::unregisterHotKeys() {
    for (const auto& registered : hotKeyRefs_) ports_.hotKeys.unregisterHotKey(registered.ref);
    hotKeyRefs_.clear();
}

void HotKeyController::registerHotKey(std::uint32_t id, std::uint16_t keyCode, std::uint32_t modifiers) {
    const HotKeyRegistration result = ports_.hotKeys.registerHotKey(keyCode, modifiers, {signature(), id});
    const std::pair<std::uint16_t, std::uint32_t> combination{keyCode, modifiers};
    // Erasing first keeps each combination listed at most once, and a success removes an earlier
    // refusal.
    std::erase(refusedCombinations_, combination);
    // A non-zero status or a missing ref both count as a refusal.
    if (result.status != 0 || !result.ref) {
        refusedCombinations_.push_back(combination);
        logFormat(LogLevel::error, logAreas::hotKey, "registration failed id=%u status=%d",
                  {static_cast<std::int64_t>(id), static_cast<std::int64_t>(result.status)});
        failedIds_.push_back(id);
        return;
    }
    hotKeyRefs_.push_back({*result.ref, id});
}

std::vector<std::uint32_t> HotKeyController::registeredIds() const {
    std::vector<std::uint32_t> ids;
    for (const auto& registered : hotKeyRefs_) ids.push_back(registered.id);
    return ids;
}

bool HotKeyController::registrationFailed(std::uint32_t id) const {
    return std::find(failedIds_.begin(), failedIds_.end(), id) != failedIds_.end();
}

bool HotKeyController::isRefusedElsewhere(const SnippetShortcut& shortcut) const {
    const auto keyCode = keyCodeForCharacter(shortcut.key);
    if (!keyCode) return false;
    const std::pair<std::uint16_t, std::uint32_t> combination{
        *keyCode, carbonModifiers(shortcut.modifiersRawValue & ModifierFlag::DeviceIndependentMask)};
    return std::find(refusedCombinations_.begin(), refusedCombinations_.end(), combination) !=
           refusedCombinations_.end();
}

void HotKeyController::hotKeyEventHandler(HotKeyIdentifier identifier, std::uint32_t modifiers) {
    // Events carrying another signature, or an id with no live ref, are ignored.
    if (identifier.signature != signature()) return;
    const bool registered = std::any_of(hotKeyRefs_.begin(), hotKeyRefs_.end(),
                                        [&](const Registered& r) { return r.id == identifier.id; });
    if (!registered) return;
    handleHotKey(identifier.id, modifiers);
}

void HotKeyController::handleHotKey(std::uint32_t id, std::uint32_t modifiers) {
    // The note is refreshed before any action, so each action sees the window focused when the key
    // was pressed.
    if (hooks_.captureFocusedElement) hooks_.captureFocusedElement();
    switch (id) {
        case HotKeyId::openMenu:
            openMenuAtPointer();
            return;
        case HotKeyId::openTranslate:
            if (hooks_.handleTranslateHotKey) hooks_.handleTranslateHotKey();
            return;
        case HotKeyId::pastePlainText: {
            if (!hooks_.clipboardTextForPlainPaste || !hooks_.pasteText) return;
            // The clipboard is read asynchronously. An empty or missing text is logged with the
            // hook's reason, or a default reason when it gives none.
            hooks_.clipboardTextForPlainPaste([this, alive = liveness_.weak()](Hooks::ClipboardText read) {
                if (alive.expired()) return;
                if (!read.text || read.text->empty()) {
                    logLine(
                        logAreas::hotKey,
                        "plain paste: nothing pasted, " +
                            (read.whyNot.empty() ? std::string("the clipboard holds no text") : read.whyNot));
                    return;
                }
                hooks_.pasteText(*read.text, false, true);
            });
            return;
        }
        case HotKeyId::cycleKeyboardLayout: {
            // Nothing happens unless the permission hook exists and answers true.
            if (!hooks_.ensureAccessibilityPermission || !hooks_.ensureAccessibilityPermission()) return;
            if (!hooks_.copySelectionFromFrontmostApp) return;
            auto alive = liveness_.weak();
            hooks_.copySelectionFromFrontmostApp([this, alive](bool arrived) {
                // The layout hook runs whether or not the copy arrived, and is told which.
                if (!alive.expired() && hooks_.cycleKeyboardLayout) hooks_.cycleKeyboardLayout(arrived);
            });
            return;
        }
        case HotKeyId::appendSelection:
            logLine(logAreas::appendCopy, "hotkey received");
            if (hooks_.appendSelectionToClipboard) hooks_.appendSelectionToClipboard();
            return;
        default:
            // Option counts as held when it came with the hot key or when the monitors report it
            // held now.
            if (id >= HotKeyId::firstQuickPaste && id <= HotKeyId::lastQuickPaste)
                quickPaste(id - HotKeyId::firstQuickPaste,
                           (modifiers & HotKeyModifier::Option) != 0 ||
                               (ports_.monitors.currentModifierFlags() & ModifierFlag::Option) != 0);
            return;
    }
}

void HotKeyController::openMenuAtPointer() {
    // Without a pointer hook the origin is a default ScreenPoint.
    const ScreenPoint pointer = hooks_.pointerLocation ? hooks_.pointerLocation() : ScreenPoint{};
    // The custom menu takes the whole path: no variant is set, no rebuild is made, and no
    // placement is computed here.
    if (hooks_.isCustomMenuEnabled && hooks_.isCustomMenuEnabled()) {
        if (hooks_.showCustomMenu) hooks_.showCustomMenu(pointer);
        return;
    }
    if (hooks_.setPasteHotKeyVariant) hooks_.setPasteHotKeyVariant();
    if (hooks_.rebuildMenu) hooks_.rebuildMenu();
    if (!hooks_.popUpMenuAt) return;
    const ScreenPoint estimated = menuOriginAtPointer(pointer);
    hooks_.popUpMenuAt(estimated);
    // A menu knows its real size only once it is shown; from then on the estimate has nothing left to
    // stand in for (it counts taller rows than the desktop draws, which left the menu's bottom well
    // above the pointer). Placed again with the real size where that differs.
    if (!hooks_.moveOpenMenuTo || !hooks_.menuExtent) return;
    MenuExtent shown = hooks_.menuExtent();
    // A menu reporting no size keeps its estimated place.
    if (shown.currentHeight <= 0 || shown.currentWidth <= 0) return;
    // With the estimate fields zeroed, only the shown height and width remain for the second
    // placement.
    shown.estimatedHeight = 0;
    shown.widestItemWidth = 0;
    const auto screens = hooks_.screens ? hooks_.screens() : std::vector<ScreenFrames>{};
    const ScreenPoint measured = corvane::menuOriginAtPointer(pointer, screens, shown);
    // The menu moves only when the measured origin differs from where it was popped up.
    if (!(measured == estimated)) hooks_.moveOpenMenuTo(measured);
}

ScreenPoint HotKeyController::menuOriginAtPointer(ScreenPoint pointer) const {
    const auto screens = hooks_.screens ? hooks_.screens() : std::vector<ScreenFrames>{};
    const MenuExtent extent = hooks_.menuExtent ? hooks_.menuExtent() : MenuExtent{};
    return corvane::menuOriginAtPointer(pointer, screens, extent);
}

void HotKeyController::quickPaste(std::size_t index, bool optionHeld) {
    if (!hooks_.visibleRecentClipboard || !hooks_.pasteEntry) return;
    using Paste = NewestCopyPaste::Paste;
    auto paste = [this, index, optionHeld](const NewestCopyPaste::Choice& choice) {
        // The paste was meant for a window that is no longer in front.
        if (choice.paste == Paste::nothing) return;
        // The newest copy is the first clip, recorded or not: one read and accepted whose picture is
        // still being checked (a big picture on a busy machine) is on the clipboard, and pasted from the
        // capture's read of it. The clips recorded come after it, the newest of them second.
        const bool asRead = choice.paste == Paste::copyAsRead;
        // Index 0 with a copy read but not yet recorded pastes the capture's read of it.
        if (asRead && index == 0) {
            if (hooks_.pasteCopyAsRead) hooks_.pasteCopyAsRead(choice, optionHeld);
            return;
        }
        // A pending copy shifts the recorded clips down by one: with copyAsRead, index 2 pastes
        // recorded clip 1; without it, clip 2.
        const std::size_t recorded = asRead ? index - 1 : index;
        const auto clips = hooks_.visibleRecentClipboard();
        // An index past the visible clips pastes nothing.
        if (recorded >= clips.size()) return;
        hooks_.pasteEntry(clips[recorded], false, optionHeld, false, choice.waitEnds);
    };
    // Without a chooser the index maps straight onto the visible clips, with no wait end.
    if (!hooks_.chooseNewest) {
        const auto clips = hooks_.visibleRecentClipboard();
        if (index < clips.size()) hooks_.pasteEntry(clips[index], false, optionHeld, false, std::nullopt);
        return;
    }
    hooks_.chooseNewest(std::move(paste));
}

}  // namespace corvane
