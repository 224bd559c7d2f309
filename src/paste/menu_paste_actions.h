// What the status menu's clip and snippet rows (and the custom panel, which sends the same actions) do
// when picked: read back what the row stands for, paste it in the chosen mode, count the use once the
// paste happened, and rebuild the menu; the shortcuts typed while the menu is open; and saving the
// clipboard's text as a snippet.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "achievements/achievement_store.h"
#include "base/liveness.h"
#include "clips/clip_model.h"
#include "paste/paste_engine.h"
#include "paste/paste_mode.h"
#include "platform/event_monitors.h"
#include "platform/main_loop.h"
#include "platform/menu.h"
#include "snippets/snippet_store.h"

namespace corvane {

// The clip index of a Super+digit shortcut: Super alone among Super, Alt, Ctrl and Shift, and the key's
// first character "1" … "9" (0 … 8) or "0" (9).
std::optional<std::size_t> commandDigitIndex(std::string_view key, std::uint64_t modifierFlags);

// The text split at "|" with empty pieces dropped, into at most `maxSplits` + 1 pieces: the last piece
// keeps any further "|".
std::vector<std::string> splitPipes(std::string_view text, std::size_t maxSplits);

class MenuPasteActions {
  public:
    // The review check waits this long after a counted paste.
    static constexpr double kReviewPromptDelay = 0.15;

    struct Ports {
        MainLoop& loop;
        SnippetStore& store;
        CorvaneAchievementStore& achievements;
        // The modifier keys held when a row is picked (Ctrl: edit before pasting).
        EventMonitors& monitors;
    };

    struct Hooks {
        // A clip by id, in the history or the smart-folder lists.
        std::function<std::optional<RecentClipboardEntry>(const Uuid&)> recentEntry;
        std::function<void(const RecentClipboardEntry&, bool withEdit, bool keepClipboard, bool plainText,
                           PasteEngine::OutcomeHandler)>
            pasteEntry;
        std::function<void(const std::string&, bool withEdit, bool keepClipboard,
                           PasteEngine::OutcomeHandler)>
            pasteText;
        std::function<void(const Uuid&)> incrementUsage;
        std::function<void(double delay)> scheduleReviewPromptIfNeeded;
        std::function<void()> rebuildMenu;
        // The clipboard's plain string trimmed of white space, for a save row: `then` gets it on the main
        // loop, at once when it is known, else once it is read (never on the main thread); nothing, and
        // why in words fit for a log line, when there is none.
        using ClipboardTextThen =
            std::function<void(std::optional<std::string> text, const std::string& whyNot)>;
        std::function<void(ClipboardTextThen then)> clipboardTextToSave;
        // What the open menu shows, for its shortcuts: the visible clips, filtered by the search query;
        // snippets in menu order and filtered; the query itself. Unset filters let everything through.
        std::function<std::vector<RecentClipboardEntry>()> visibleRecentClipboard;
        std::function<std::vector<RecentClipboardEntry>(const std::vector<RecentClipboardEntry>&)>
            filteredRecentClipboard;
        std::function<std::vector<Snippet>(const std::vector<Snippet>&)> smartSortedSnippets;
        std::function<std::vector<Snippet>(const std::vector<Snippet>&)> filteredSnippets;
        std::function<std::string()> menuSearchQuery;
    };

    MenuPasteActions(Ports ports, Hooks hooks) : ports_(ports), hooks_(std::move(hooks)) {}
    MenuPasteActions(const MenuPasteActions&) = delete;
    MenuPasteActions& operator=(const MenuPasteActions&) = delete;

    // Runs one of the eight paste and add actions; false for any other action.
    bool perform(MenuAction action, const MenuItem& sender);

    void pasteRecentSnippet(const MenuItem& sender);
    void pasteRecentSnippetWithMode(const MenuItem& sender);
    void pasteRootSnippet(const MenuItem& sender);
    void pasteRootSnippetWithMode(const MenuItem& sender);
    void pasteGroupSnippet(const MenuItem& sender);
    void pasteGroupSnippetWithMode(const MenuItem& sender);
    void addFromClipboard();
    void addFromClipboardToGroup(const MenuItem& sender);

    // Pastes a snippet's text in a paste mode, as a clip that is never stored.
    void pasteSnippetText(const std::string& text, PasteMode mode, PasteEngine::OutcomeHandler done = {});
    // A key typed while the menu is open (one lower-case character) with the flags of Super, Alt, Ctrl
    // and Shift: a Super+digit clip, a root snippet's shortcut, then a group snippet's. True when handled.
    bool performMenuShortcut(const std::string& key, std::uint64_t modifierFlags);
    // What such a key would do, found now and run when called (the pasted text as found now, Ctrl as the
    // flags give it); empty when the key is no shortcut. A panel closes first and runs it after.
    std::function<void()> menuShortcutAction(const std::string& key, std::uint64_t modifierFlags);

  private:
    // The keys held at the pick of a clip or snippet row (the paste-mode rows go by their mode alone):
    // Ctrl opens the editor first, Alt keeps the clipboard as it was, as the menu's hint tells.
    bool controlHeld() const;
    bool optionHeld() const;
    // Counts a clip's use once its paste happened.
    PasteEngine::OutcomeHandler countClipUse(const Uuid& clip, bool smartFolder);
    PasteEngine::OutcomeHandler countRootSnippetUse(const Uuid& snippet);
    PasteEngine::OutcomeHandler countGroupSnippetUse(const Uuid& group, const Uuid& snippet);
    PasteEngine::OutcomeHandler whenPasted(std::function<void()> count);
    void pasteClipInMode(const RecentClipboardEntry& clip, PasteMode mode);
    const Snippet* rootSnippet(const Uuid& id) const;
    const Snippet* groupSnippet(const Uuid& group, const Uuid& snippet) const;
    void rebuildMenu();
    // Saves the clipboard's text with `save` once it is known; `where` names the save in the line that
    // says why nothing was saved.
    void saveClipboardText(const char* where, std::function<void(const std::string& text)> save);

    Ports ports_;
    Hooks hooks_;
    Liveness liveness_;
};

}  // namespace corvane
