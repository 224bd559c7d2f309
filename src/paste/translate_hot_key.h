// The translate hot key: copies the selection of the window in front, translates it and shows the
// result in the translation panel beside the pointer, which closes on Escape, on a click outside it and
// by itself after a while. Also the two paste actions of the translated-text row.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/liveness.h"
#include "paste/paste_engine.h"
#include "paste/translate_panel.h"
#include "paste/translation_controller.h"
#include "platform/event_monitors.h"
#include "platform/main_loop.h"

namespace corvane {

class TranslateHotKey {
  public:
    static constexpr double kAutoCloseDelay = 8.0;
    static constexpr double kCaptureSuppression = 1.2;

    struct Ports {
        MainLoop& loop;
        EventMonitors& eventMonitors;
        TranslationController& translation;
        // Makes the panel on the first showing; it is kept for the life of the process.
        std::function<std::unique_ptr<TranslatePanel>()> makePanel;
    };
    // Every hook may be empty.
    struct Hooks {
        std::function<bool()> ensureAccessibilityPermission;
        std::function<void(double seconds)> suppressClipboardCapture;
        // Copies the selection of the window in front; the completion learns whether anything arrived
        // (nothing arrives when nothing is selected: the clipboard's earlier text is translated then).
        std::function<void(std::function<void(bool arrived)>)> copySelectionFromFrontmostApp;
        // Takes the pasteboard's current change count as seen, so the copy is never recorded as a clip.
        std::function<void()> adoptCurrentPasteboardChange;
        // The clipboard's text, trimmed; none when it holds no text, an image or a concealed copy. Handed
        // to `then` once read, which may be later: the owner is never waited for here.
        std::function<void(std::function<void(std::optional<std::string>)> then)> copiedText;
        // Where a panel of this size goes for the pointer (kept inside the pointer's screen).
        std::function<ScreenPoint(ScreenPoint pointer, PanelSize size)> panelOriginNearPoint;
        // `done` learns whether the text was pasted.
        std::function<void(const std::string& text, bool withEdit, PasteEngine::OutcomeHandler done)>
            pasteText;
        // A translation (not a text already in the target language) was pasted from the row.
        std::function<void()> recordTranslationPaste;
        std::function<void()> cancelMenuTracking;
    };

    TranslateHotKey(Ports ports, Hooks hooks);
    ~TranslateHotKey();
    TranslateHotKey(const TranslateHotKey&) = delete;
    TranslateHotKey& operator=(const TranslateHotKey&) = delete;

    void handleTranslateHotKey();
    void translateHotKeyCopyDidFinish(bool arrived);
    // The copied text, once read.
    void copiedTextArrived(const std::optional<std::string>& text);
    void showTranslateHotKeyPanel();
    TranslatePanelContent translatePanelContentView() const;
    void closeTranslateHotKeyPanel();
    // Escape closes the shown panel; the global monitor only observes the key.
    void handleTranslatePanelKeyDown(const KeyEvent& event);
    // Rebuilds the shown panel's content, keeping its top edge.
    void refreshPanelIfVisible();

    // The row's action: pastes the text (Control held: edit first). An empty text pastes nothing.
    void pasteTranslatedClipboard(const std::optional<std::string>& representedText);
    // The row's button: the same, then the open menu closes.
    void pasteTranslatedClipboardFromButton(const std::string& toolTip);

    bool isPanelVisible() const { return panel_ && panel_->isVisible(); }
    TranslatePanel* panel() const { return panel_.get(); }

  private:
    void installMonitors();
    void removeMonitors();
    void pasteRowText(const std::string& text);

    Ports ports_;
    Hooks hooks_;
    std::unique_ptr<TranslatePanel> panel_;
    WorkItemPtr translateHotKeyAutoCloseWorkItem_;
    std::optional<MonitorToken> translateHotKeyOutsideClickMonitors_[3];
    std::optional<MonitorToken> translateHotKeyEscapeMonitor_;
    // The clipboard held no text after this showing's copy: the panel has nothing to translate.
    bool selectionHadNoText_ = false;
    Liveness liveness_;
};

}  // namespace corvane
