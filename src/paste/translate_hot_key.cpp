/*
 * Drives the translate hot key from the key press to the panel. The press checks permission, holds
 * off clipboard capture, starts a hot-key translation and shows the panel at once. The finished
 * selection copy then adopts the change count and reads the copied text, which either starts a
 * translation or marks the no-text state; each step refreshes the shown panel. The panel closes on
 * its auto-close timer, an outside click or Escape, through monitors installed afresh on each
 * showing. The row's two paste actions hand the text to the paste hook, and a translation is
 * recorded only once it was pasted.
 */
#include "paste/translate_hot_key.h"

#include "platform/key_codes.h"
#include "platform/modifiers.h"
#include "platform/work_slots.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

// One outside-click monitor slot per mouse-down kind; the array's size sets how many slots
// installMonitors fills.
constexpr EventType kOutsideClickTypes[] = {EventType::leftMouseDown, EventType::rightMouseDown,
                                            EventType::otherMouseDown};

}  // namespace

TranslateHotKey::TranslateHotKey(Ports ports, Hooks hooks)
    : ports_(std::move(ports)), hooks_(std::move(hooks)) {}

TranslateHotKey::~TranslateHotKey() {
    // The timer and monitor handlers capture this, so they are cancelled and removed before the
    // object goes.
    if (translateHotKeyAutoCloseWorkItem_) translateHotKeyAutoCloseWorkItem_->cancel();
    removeMonitors();
}

void TranslateHotKey::handleTranslateHotKey() {
    // Without permission nothing happens: no suppression, no panel, no translation started. An
    // empty permission hook counts as granted.
    if (hooks_.ensureAccessibilityPermission && !hooks_.ensureAccessibilityPermission()) return;
    if (hooks_.suppressClipboardCapture) hooks_.suppressClipboardCapture(kCaptureSuppression);
    // Each press starts out expecting text; copiedTextArrived sets the flag again when none
    // arrives.
    selectionHadNoText_ = false;
    ports_.translation.beginHotKeyTranslation();
    showTranslateHotKeyPanel();
    // With no copy hook the copy counts as finished at once, so the panel still moves past its
    // first state.
    if (!hooks_.copySelectionFromFrontmostApp) {
        translateHotKeyCopyDidFinish(false);
        return;
    }
    auto alive = liveness_.weak();
    // The completion may come after this object is gone; the weak liveness token turns it into a
    // no-op then.
    hooks_.copySelectionFromFrontmostApp([this, alive](bool arrived) {
        if (!alive.expired()) translateHotKeyCopyDidFinish(arrived);
    });
}

void TranslateHotKey::translateHotKeyCopyDidFinish(bool /*arrived*/) {
    if (hooks_.adoptCurrentPasteboardChange) hooks_.adoptCurrentPasteboardChange();
    // With nothing selected the clipboard keeps what it held, and that text is what is translated.
    if (!hooks_.copiedText) return copiedTextArrived(std::nullopt);
    hooks_.copiedText([this, alive = liveness_.weak()](std::optional<std::string> text) {
        if (!alive.expired()) copiedTextArrived(text);
    });
}

void TranslateHotKey::copiedTextArrived(const std::optional<std::string>& text) {
    // An empty string is treated the same as no text.
    if (text && !text->empty()) {
        ports_.translation.translateClipboardIfNeeded(*text, true);
    } else {
        // No text on the clipboard: the panel says so for this showing, and the menu's row gets the
        // clipboard's earlier result back instead of "translating" for good.
        selectionHadNoText_ = true;
        ports_.translation.endHotKeyTranslationWithoutText();
    }
    refreshPanelIfVisible();
}

TranslatePanelContent TranslateHotKey::translatePanelContentView() const {
    TranslatePanelContent content;
    content.title = texts::translatePanelTitle();
    content.subtitle = "→ " + ports_.translation.currentTranslationTargetLanguageName();
    const auto& translated = ports_.translation.translatedClipboardText();
    // A running translation wins over any earlier result, and a result shows only when this
    // showing's copy had text.
    if (ports_.translation.isTranslatingClipboard()) {
        content.body = texts::menuTranslating();
    } else if (!selectionHadNoText_ && translated && !translated->empty()) {
        content.body = *translated;
    } else {
        content.body = texts::menuNoTranslationYet();
    }
    return content;
}

void TranslateHotKey::showTranslateHotKeyPanel() {
    // The panel is made once and reused; with no maker nothing is shown, and no monitors or timer
    // are set.
    if (!panel_ && ports_.makePanel) panel_ = ports_.makePanel();
    if (!panel_) return;
    const PanelSize size = panel_->setContent(translatePanelContentView());
    const ScreenPoint pointer = panel_->pointerLocation();
    // Without the placement hook, a pointer at (100, 500) and a panel 40 high give origin (112,
    // 448): the top edge, origin.y plus height, sits 12 below the pointer and the panel 12 to its
    // right.
    const ScreenPoint origin = hooks_.panelOriginNearPoint
                                   ? hooks_.panelOriginNearPoint(pointer, size)
                                   : ScreenPoint{pointer.x + 12, pointer.y - 12 - size.height};
    panel_->setFrame({origin, size});
    panel_->orderFront();
    installMonitors();
    auto alive = liveness_.weak();
    // Arms the auto-close kAutoCloseDelay seconds from this showing; the liveness guard drops it
    // if this object is gone.
    scheduleWorkItem(
        ports_.loop, translateHotKeyAutoCloseWorkItem_,
        [this, alive] {
            if (!alive.expired()) closeTranslateHotKeyPanel();
        },
        kAutoCloseDelay);
}

void TranslateHotKey::installMonitors() {
    // Removing first keeps a single set of monitors however often the panel is shown.
    removeMonitors();
    auto alive = liveness_.weak();
    auto& monitors = ports_.eventMonitors;
    for (std::size_t i = 0; i < std::size(kOutsideClickTypes); ++i) {
        translateHotKeyOutsideClickMonitors_[i] =
            monitors.addGlobalMonitor(kOutsideClickTypes[i], [this, alive](const KeyEvent&) {
                // A click that comes after this object died, or before any panel exists, is
                // ignored.
                if (alive.expired() || !panel_) return;
                // The global monitor sees presses on the panel too; those keep it open.
                if (panel_->isUnderPointer()) return;
                closeTranslateHotKeyPanel();
            });
    }
    // The panel never has the focus, so Escape is observed globally (never taken from the window in
    // front).
    translateHotKeyEscapeMonitor_ =
        monitors.addGlobalMonitor(EventType::keyDown, [this, alive](const KeyEvent& e) {
            if (!alive.expired()) handleTranslatePanelKeyDown(e);
        });
}

void TranslateHotKey::removeMonitors() {
    for (auto& slot : translateHotKeyOutsideClickMonitors_) removeEventMonitor(ports_.eventMonitors, slot);
    removeEventMonitor(ports_.eventMonitors, translateHotKeyEscapeMonitor_);
}

void TranslateHotKey::handleTranslatePanelKeyDown(const KeyEvent& event) {
    if (isPanelVisible() && event.keyCode == KeyCode::Escape) closeTranslateHotKeyPanel();
}

void TranslateHotKey::closeTranslateHotKeyPanel() {
    // Closing by any road clears the timer and the monitors, so none of them fires for the hidden
    // panel.
    if (translateHotKeyAutoCloseWorkItem_) translateHotKeyAutoCloseWorkItem_->cancel();
    translateHotKeyAutoCloseWorkItem_.reset();
    removeMonitors();
    if (panel_) panel_->orderOut();
}

void TranslateHotKey::refreshPanelIfVisible() {
    if (!isPanelVisible()) return;
    // A running translation means text arrived, so the no-text state left by an earlier copy is
    // dropped.
    if (ports_.translation.isTranslatingClipboard()) selectionHadNoText_ = false;
    // Example: height 100 at y 300 puts the top at 400; a new height of 60 gives origin y 340, so
    // the top stays at 400.
    const PanelFrame old = panel_->frame();
    const PanelSize size = panel_->setContent(translatePanelContentView());
    // The top edge stays where it was; the panel grows or shrinks downwards.
    panel_->setFrame({{old.origin.x, old.origin.y + old.size.height - size.height}, size});
}

void TranslateHotKey::pasteTranslatedClipboard(const std::optional<std::string>& representedText) {
    // A missing text is handled like an empty one: nothing is pasted.
    if (!representedText || representedText->empty() || !hooks_.pasteText) return;
    pasteRowText(*representedText);
}

void TranslateHotKey::pasteTranslatedClipboardFromButton(const std::string& toolTip) {
    if (toolTip.empty() || !hooks_.pasteText) return;
    pasteRowText(toolTip);
    if (hooks_.cancelMenuTracking) hooks_.cancelMenuTracking();
}

void TranslateHotKey::pasteRowText(const std::string& text) {
    // Control held at the moment of the action chooses editing before the paste and is passed as
    // withEdit.
    const bool controlHeld = (ports_.eventMonitors.currentModifierFlags() & ModifierFlag::Control) != 0;
    // Asked now: by the time the paste is done a new clipboard may have replaced the translation.
    const bool translation = ports_.translation.isTranslation(text);
    hooks_.pasteText(text, controlHeld, [this, alive = liveness_.weak(), translation](PasteOutcome outcome) {
        // Recorded only for a translation that reached a window; written-only or refused pastes,
        // and texts already in the target language, are not counted.
        if (alive.expired() || !translation || outcome != PasteOutcome::pasted) return;
        if (hooks_.recordTranslationPaste) hooks_.recordTranslationPaste();
    });
}

}  // namespace corvane
