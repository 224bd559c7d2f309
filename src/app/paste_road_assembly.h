// The paste road, wired together: the paste engine and the focus it pastes into, the hot keys, the
// copy of a selection, the append hot key, the keyboard layouts and the translation. It is made after
// the capture, whose clipboard poll it works with; what it asks of the menus, made later, comes in as
// callbacks.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "achievements/achievement_store.h"
#include "app/app_ports.h"
#include "app/capture_assembly.h"
#include "app/status_item_icon.h"
#include "base/liveness.h"
#include "paste/append_copy_confirmation.h"
#include "paste/append_selection.h"
#include "paste/copy_bridge.h"
#include "paste/focus_tracker.h"
#include "paste/hot_key_controller.h"
#include "paste/keyboard_layouts.h"
#include "paste/menu_placement.h"
#include "paste/newest_copy_paste.h"
#include "paste/paste_engine.h"
#include "paste/translate_hot_key.h"
#include "paste/translation_controller.h"

namespace corvane {

class PasteRoadAssembly {
  public:
    static constexpr const char* kTranslationQueueLabel = "com.hollowmintstudio.Corvane.translation";
    // Reads the selections of other applications, which may take long to answer.
    static constexpr const char* kSelectionQueueLabel = "com.hollowmintstudio.Corvane.selection";

    struct Callbacks {
        // What the paste hot key asks of the menus: the custom panel when it is on and can be shown,
        // otherwise the status menu in its paste variant, popped up at the pointer.
        std::function<bool()> canShowCustomMenu;
        std::function<void(ScreenPoint pointer)> showCustomMenu;
        std::function<void()> setPasteHotKeyVariant;
        std::function<void()> rebuildMenu;
        std::function<MenuExtent()> menuExtent;
        std::function<void(ScreenPoint at)> popUpMenuAt;
        std::function<void(ScreenPoint at)> moveOpenMenuTo;
        // The clips the status menu shows, before any search (the numbered paste hot keys).
        std::function<std::vector<RecentClipboardEntry>()> visibleRecentClipboard;
        // Refills the status menu's translation submenu with the translation state (the rest of the menu
        // stays as it is).
        std::function<void()> refreshTranslationMenu;
        // A visible settings window rebuilds its pages when the languages it shows changed.
        std::function<void()> translationLanguagesDidChange;
        std::function<void()> showPastePermissionAlert;
    };

    PasteRoadAssembly(const AppPorts& ports, CaptureAssembly& capture, CorvaneAchievementStore& achievements,
                      Callbacks callbacks);
    PasteRoadAssembly(const PasteRoadAssembly&) = delete;
    PasteRoadAssembly& operator=(const PasteRoadAssembly&) = delete;

    // Pastes a clip through the paste engine; `done` learns whether it was written and pasted. The first
    // row, picked while a newer copy is still on its way to the history, stands for the newest copy:
    // what NewestCopyPaste chooses is pasted.
    void pasteEntry(const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard, bool plainText,
                    PasteEngine::OutcomeHandler done = {});
    void pasteText(const std::string& text, bool withEdit, bool keepClipboard,
                   PasteEngine::OutcomeHandler done = {}) {
        pasteEngine_.pasteText(text, withEdit, keepClipboard, std::move(done));
    }

    PasteEngine& pasteEngine() { return pasteEngine_; }
    NewestCopyPaste& newestCopyPaste() { return newestCopyPaste_; }
    HotKeyController& hotKeys() { return hotKeys_; }
    KeyboardLayouts& keyboardLayouts() { return keyboardLayouts_; }
    TranslationController& translation() { return translation_; }
    TranslateHotKey& translateHotKey() { return translateHotKey_; }
    FocusTracker& focusTracker() { return focusTracker_; }

  private:
    // The clip itself, through the paste engine; `waitEnds` as PasteEngine::pasteEntry takes it.
    void pasteClip(const RecentClipboardEntry& entry, bool withEdit, bool keepClipboard, bool plainText,
                   PasteEngine::OutcomeHandler done, std::optional<Date> waitEnds = std::nullopt);
    // What a paste of the newest clip pastes, chosen by NewestCopyPaste.
    void chooseNewest(std::function<void(const NewestCopyPaste::Choice&)> then);
    // The capture's state of a change, as NewestCopyPaste weighs it.
    NewestCopyPaste::CopyState newestCopyState(std::int64_t count) const;
    // The newest clip the menus show.
    void pasteNewestRecorded(bool keepClipboard, PasteEngine::OutcomeHandler done,
                             std::optional<Date> waitEnds);
    // Pastes the copy the clipboard holds as the change `changeCount`, read and in its picture check, from
    // the capture's read of it; the newest clip recorded once the clipboard has moved on (or the copy is
    // recorded already).
    void pasteCopyAsRead(std::int64_t changeCount, bool keepClipboard, PasteEngine::OutcomeHandler done);
    // The layout-cycle hot key keeps the poll from recording its copied selection this long.
    static constexpr double kCycleCaptureSuppression = 1.2;

    // The clipboard's text, trimmed (nothing when none is left), handed to `then` once read.
    void readClipboardTrimmedText(std::function<void(std::optional<std::string>)> then);

    const AppPorts& ports_;
    CaptureAssembly& capture_;
    Callbacks callbacks_;
    std::unique_ptr<SerialQueue> translationQueue_;
    std::unique_ptr<SerialQueue> selectionQueue_;
    HotKeyController hotKeys_;
    KeyboardLayouts keyboardLayouts_;
    TranslationController translation_;
    FocusTracker focusTracker_;
    StandInEditBeforePaste standInEditor_;
    PasteEngine pasteEngine_;
    CopyBridge copyBridge_;
    TranslateHotKey translateHotKey_;
    AppendCopyConfirmation appendCopyConfirmation_;
    AppendSelection appendSelection_;
    // The tray icon shows a paste that waits for its copy.
    StatusItemIcon waitingIcon_;
    NewestCopyPaste newestCopyPaste_;
    // The change of the latest paste of the newest clip that could not wait for its copy, still arriving.
    std::optional<std::int64_t> stillArriving_;
    Liveness liveness_;
};

}  // namespace corvane
