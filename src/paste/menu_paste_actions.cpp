/*
 * Turns a picked menu row into a paste. perform sends each action to a handler, and the handler
 * reads the row's represented string: an id, or ids and a paste mode joined by "|". The handler
 * looks the clip or snippet up, passes it to the pasteEntry or pasteText hook with an outcome
 * handler, and rebuilds the menu. Outcome handlers are built through whenPasted, so a use is
 * counted only after the paste engine reports a paste, and only while this object lives. Shortcut
 * keys are resolved to a closure in a fixed order: Command+digit clip, then root snippet, then
 * group snippet.
 */
#include "paste/menu_paste_actions.h"

#include "base/log.h"
#include "base/text.h"
#include "platform/modifiers.h"

namespace corvane {
namespace {

// Marks a smart-folder row. The clip id is the second "|"-separated piece after this prefix, e.g.
// "smartRecent:A|B|C" gives idText "B".
constexpr std::string_view kSmartRecentPrefix = "smartRecent:";

// Code points in a UTF-8 text.
std::size_t characterCount(std::string_view text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a two-byte "é" counts
    // as 1. menuShortcutAction uses this to spot a one-character key.
    std::size_t count = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Matches only a snippet that has a custom shortcut whose key and raw flags both equal the given
// ones. Flags are compared as whole values, so one extra bit on either side means no match.
bool matchesShortcut(const Snippet& snippet, const std::string& key, std::uint64_t flags) {
    return snippet.customShortcut && snippet.customShortcut->key == key &&
           snippet.customShortcut->modifiersRawValue == flags;
}

}  // namespace

std::optional<std::size_t> commandDigitIndex(std::string_view key, std::uint64_t modifierFlags) {
    // Masks to the device-independent bits and requires exactly Command among them, so
    // Command+Shift+1 gives no index.
    if ((modifierFlags & ModifierFlag::DeviceIndependentMask) != ModifierFlag::Command) return std::nullopt;
    if (key.empty()) return std::nullopt;
    const char first = key.front();
    // Only the first character is looked at. "1" gives 0, "5" gives 4, "9" gives 8 and "0" gives
    // 9, so "12" also gives 0.
    if (first == '0') return 9;
    if (first >= '1' && first <= '9') return static_cast<std::size_t>(first - '1');
    return std::nullopt;
}

// Each '|' closes a piece until maxSplits nonempty pieces are collected; empty pieces are dropped
// and do not count as splits. With maxSplits 1, "a|b|c" gives "a" and "b|c", while "a||b" gives
// "a" and "|b", because the scan stops right after the first piece.
std::vector<std::string> splitPipes(std::string_view text, std::size_t maxSplits) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size() && parts.size() < maxSplits) {
        if (text[i] == '|') {
            if (i > start) parts.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
        ++i;
    }
    // The rest of the text is kept whole, but only when it is nonempty, so a trailing "|" adds no
    // piece.
    if (start < text.size()) parts.emplace_back(text.substr(start));
    return parts;
}

// Returns true for each of the eight actions even when the handler bails out on a bad row. A
// handled action is not the same as a paste that happened.
bool MenuPasteActions::perform(MenuAction action, const MenuItem& sender) {
    switch (action) {
        case MenuAction::pasteRecentSnippet:
            pasteRecentSnippet(sender);
            return true;
        case MenuAction::pasteRecentSnippetWithMode:
            pasteRecentSnippetWithMode(sender);
            return true;
        case MenuAction::pasteRootSnippet:
            pasteRootSnippet(sender);
            return true;
        case MenuAction::pasteRootSnippetWithMode:
            pasteRootSnippetWithMode(sender);
            return true;
        case MenuAction::pasteGroupSnippet:
            pasteGroupSnippet(sender);
            return true;
        case MenuAction::pasteGroupSnippetWithMode:
            pasteGroupSnippetWithMode(sender);
            return true;
        case MenuAction::addFromClipboard:
            addFromClipboard();
            return true;
        case MenuAction::addFromClipboardToGroup:
            addFromClipboardToGroup(sender);
            return true;
        default:
            return false;
    }
}

bool MenuPasteActions::controlHeld() const {
    return (ports_.monitors.currentModifierFlags() & ModifierFlag::Control) != 0;
}

bool MenuPasteActions::optionHeld() const {
    return (ports_.monitors.currentModifierFlags() & ModifierFlag::Option) != 0;
}

void MenuPasteActions::rebuildMenu() {
    if (hooks_.rebuildMenu) hooks_.rebuildMenu();
}

// The handler runs later, when the paste engine reports. It holds a weak liveness token and does
// nothing once this object is gone. Any outcome other than pasted counts nothing and schedules no
// review check.
PasteEngine::OutcomeHandler MenuPasteActions::whenPasted(std::function<void()> count) {
    auto alive = liveness_.weak();
    return [this, alive, count = std::move(count)](PasteOutcome outcome) {
        if (alive.expired() || outcome != PasteOutcome::pasted) return;
        count();
        if (hooks_.scheduleReviewPromptIfNeeded) hooks_.scheduleReviewPromptIfNeeded(kReviewPromptDelay);
    };
}

PasteEngine::OutcomeHandler MenuPasteActions::countClipUse(const Uuid& clip, bool smartFolder) {
    // A paste from a smart-folder row also counts toward the smart-folder achievement. The clip's
    // usage count is skipped when incrementUsage is unset.
    return whenPasted([this, clip, smartFolder] {
        if (smartFolder) ports_.achievements.recordSmartFolderPaste();
        if (hooks_.incrementUsage) hooks_.incrementUsage(clip);
    });
}

PasteEngine::OutcomeHandler MenuPasteActions::countRootSnippetUse(const Uuid& snippet) {
    return whenPasted([this, snippet] { ports_.store.recordRootSnippetUse(snippet); });
}

PasteEngine::OutcomeHandler MenuPasteActions::countGroupSnippetUse(const Uuid& group, const Uuid& snippet) {
    return whenPasted([this, group, snippet] { ports_.store.recordGroupSnippetUse(group, snippet); });
}

const Snippet* MenuPasteActions::rootSnippet(const Uuid& id) const {
    // Linear search by id; the first match wins, and nullptr means no root snippet has the id.
    for (const auto& snippet : ports_.store.rootSnippets())
        if (snippet.id == id) return &snippet;
    return nullptr;
}

const Snippet* MenuPasteActions::groupSnippet(const Uuid& group, const Uuid& snippet) const {
    for (const auto& g : ports_.store.groups()) {
        // Stops at the first group with the id. A snippet missing from that group gives nullptr,
        // even if a later group with the same id holds it.
        if (g.id != group) continue;
        for (const auto& s : g.snippets)
            if (s.id == snippet) return &s;
        return nullptr;
    }
    return nullptr;
}

void MenuPasteActions::pasteRecentSnippet(const MenuItem& sender) {
    const auto object = sender.representedString();
    // Both hooks are required up front. A row string that is not a UUID, or a clip no longer
    // found, pastes nothing and leaves the menu as it was.
    if (!object || !hooks_.recentEntry || !hooks_.pasteEntry) return;
    std::string_view text = *object;
    const bool smartFolder = text.starts_with(kSmartRecentPrefix);
    std::string idText(text);
    if (smartFolder) {
        // With npos, every "|" splits. A smart row with fewer than two pieces after the prefix
        // leaves idText empty.
        const auto parts = splitPipes(text.substr(kSmartRecentPrefix.size()), std::string_view::npos);
        idText = parts.size() > 1 ? parts[1] : std::string();
    }
    const auto id = Uuid::parse(idText);
    if (!id) return;
    const auto clip = hooks_.recentEntry(*id);
    if (!clip) return;
    // Control and Option held at the pick choose edit-first and keep-clipboard; plainText is
    // always false here. The menu is rebuilt right away, without waiting for the paste's outcome.
    hooks_.pasteEntry(*clip, controlHeld(), optionHeld(), false, countClipUse(clip->id, smartFolder));
    rebuildMenu();
}

void MenuPasteActions::pasteClipInMode(const RecentClipboardEntry& clip, PasteMode mode) {
    // Each mode maps onto pasteEntry's flags except plain text, which sends the clip's text
    // through pasteText. The caller has already checked pasteEntry, while pasteText is checked
    // here.
    switch (mode) {
        case PasteMode::normal:
            hooks_.pasteEntry(clip, false, false, false, countClipUse(clip.id, false));
            return;
        case PasteMode::plainText:
            // An image has no plain text to paste.
            if (!clip.isImage() && hooks_.pasteText)
                hooks_.pasteText(clip.text, false, false, countClipUse(clip.id, false));
            return;
        case PasteMode::withEdit:
            hooks_.pasteEntry(clip, true, false, false, countClipUse(clip.id, false));
            return;
        case PasteMode::keepClipboard:
            hooks_.pasteEntry(clip, false, true, false, countClipUse(clip.id, false));
            return;
    }
}

void MenuPasteActions::pasteRecentSnippetWithMode(const MenuItem& sender) {
    const auto object = sender.representedString();
    if (!object || !hooks_.recentEntry || !hooks_.pasteEntry) return;
    // One split only: "id|mode" gives two pieces. Any further "|" stays in the mode piece, which
    // must then still parse as a mode.
    const auto parts = splitPipes(*object, 1);
    if (parts.size() != 2) return;
    const auto id = Uuid::parse(parts[0]);
    const auto mode = pasteModeFromRawValue(parts[1]);
    if (!id || !mode) return;
    const auto clip = hooks_.recentEntry(*id);
    if (!clip) return;
    pasteClipInMode(*clip, *mode);
    rebuildMenu();
}

void MenuPasteActions::pasteRootSnippet(const MenuItem& sender) {
    const auto object = sender.representedString();
    if (!object || !hooks_.pasteText) return;
    const auto id = Uuid::parse(*object);
    if (!id) return;
    const Snippet* snippet = rootSnippet(*id);
    if (snippet == nullptr) return;
    const std::string text = snippet->text;
    hooks_.pasteText(text, controlHeld(), optionHeld(), countRootSnippetUse(*id));
    rebuildMenu();
}

void MenuPasteActions::pasteRootSnippetWithMode(const MenuItem& sender) {
    const auto object = sender.representedString();
    if (!object) return;
    const auto parts = splitPipes(*object, 1);
    if (parts.size() != 2) return;
    const auto id = Uuid::parse(parts[0]);
    const auto mode = pasteModeFromRawValue(parts[1]);
    if (!id || !mode) return;
    const Snippet* snippet = rootSnippet(*id);
    if (snippet == nullptr) return;
    const std::string text = snippet->text;
    // No hook is checked above, because pasteSnippetText checks the hook each mode needs.
    pasteSnippetText(text, *mode, countRootSnippetUse(*id));
    rebuildMenu();
}

void MenuPasteActions::pasteGroupSnippet(const MenuItem& sender) {
    const auto object = sender.representedString();
    if (!object || !hooks_.pasteText) return;
    // The row string is "groupId|snippetId"; one split keeps a third piece out.
    const auto parts = splitPipes(*object, 1);
    if (parts.size() != 2) return;
    const auto group = Uuid::parse(parts[0]);
    const auto id = Uuid::parse(parts[1]);
    if (!group || !id) return;
    const Snippet* snippet = groupSnippet(*group, *id);
    if (snippet == nullptr) return;
    const std::string text = snippet->text;
    hooks_.pasteText(text, controlHeld(), optionHeld(), countGroupSnippetUse(*group, *id));
    rebuildMenu();
}

void MenuPasteActions::pasteGroupSnippetWithMode(const MenuItem& sender) {
    const auto object = sender.representedString();
    if (!object) return;
    // Two splits: "groupId|snippetId|mode". Exactly three pieces are required.
    const auto parts = splitPipes(*object, 2);
    if (parts.size() != 3) return;
    const auto group = Uuid::parse(parts[0]);
    const auto id = Uuid::parse(parts[1]);
    const auto mode = pasteModeFromRawValue(parts[2]);
    if (!group || !id || !mode) return;
    const Snippet* snippet = groupSnippet(*group, *id);
    if (snippet == nullptr) return;
    const std::string text = snippet->text;
    pasteSnippetText(text, *mode, countGroupSnippetUse(*group, *id));
    rebuildMenu();
}

void MenuPasteActions::pasteSnippetText(const std::string& text, PasteMode mode,
                                        PasteEngine::OutcomeHandler done) {
    // Wraps the text in a throwaway clip, with a fresh random id and the loop's current time, so
    // the entry-based paste paths can take it. When the hook a mode needs is unset, done is
    // dropped and never called.
    RecentClipboardEntry transient;
    transient.id = Uuid::random();
    transient.text = text;
    transient.copiedAt = ports_.loop.now();
    switch (mode) {
        case PasteMode::normal:
            if (hooks_.pasteEntry) hooks_.pasteEntry(transient, false, false, false, std::move(done));
            return;
        case PasteMode::plainText:
            if (hooks_.pasteText) hooks_.pasteText(text, false, false, std::move(done));
            return;
        case PasteMode::withEdit:
            if (hooks_.pasteEntry) hooks_.pasteEntry(transient, true, false, false, std::move(done));
            return;
        case PasteMode::keepClipboard:
            if (hooks_.pasteEntry) hooks_.pasteEntry(transient, false, true, false, std::move(done));
            return;
    }
}

void MenuPasteActions::addFromClipboard() {
    // The achievement is recorded only when the store reports the snippet added. The menu is
    // rebuilt either way, once the text arrives.
    saveClipboardText("as a snippet", [this](const std::string& text) {
        if (ports_.store.addRootSnippetFromText(text)) ports_.achievements.recordSnippetCreated();
        rebuildMenu();
    });
}

void MenuPasteActions::addFromClipboardToGroup(const MenuItem& sender) {
    const auto object = sender.representedString();
    if (!object) return;
    const auto group = Uuid::parse(*object);
    if (!group) return;
    // A pack group takes no added snippets, so the save is skipped without a log line. An id that
    // matches no group still goes on to save.
    for (const auto& g : ports_.store.groups())
        if (g.id == *group && g.isPackGroup()) return;
    saveClipboardText("to a group", [this, group = *group](const std::string& text) {
        if (ports_.store.addGroupSnippet(text, std::nullopt, group))
            ports_.achievements.recordSnippetCreated();
        rebuildMenu();
    });
}

void MenuPasteActions::saveClipboardText(const char* where,
                                         std::function<void(const std::string& text)> save) {
    // Built now so the callback can carry it. For example, "to a group" gives "nothing was saved
    // to a group from the clipboard: ".
    const std::string what = std::string("nothing was saved ") + where + " from the clipboard: ";
    if (!hooks_.clipboardTextToSave) {
        logLine(logAreas::snippets, what + "its text cannot be read here");
        return;
    }
    // The clipboard may have changed to a copy not read yet since the row was shown, or hold a long text
    // that was let go at launch: the text is read now, off the main thread, and saved once it comes.
    hooks_.clipboardTextToSave([alive = liveness_.weak(), what, save = std::move(save)](
                                   std::optional<std::string> text, const std::string& whyNot) {
        // The callback may arrive after this object is gone; the weak token keeps save from
        // running then.
        if (alive.expired()) return;
        // An empty text counts as none. The hook's reason is logged when it gives one, else a
        // generic one.
        if (!text || text->empty()) {
            logLine(logAreas::snippets, what + (whyNot.empty() ? "it holds no text" : whyNot));
            return;
        }
        save(*text);
    });
}

bool MenuPasteActions::performMenuShortcut(const std::string& rawKey, std::uint64_t modifierFlags) {
    // Finding and running happen back to back here. menuShortcutAction keeps them apart so a panel
    // can close in between.
    auto action = menuShortcutAction(rawKey, modifierFlags);
    if (!action) return false;
    action();
    return true;
}

std::function<void()> MenuPasteActions::menuShortcutAction(const std::string& rawKey,
                                                           std::uint64_t modifierFlags) {
    // Control is read from the raw flags before masking. It still selects edit-first, even though
    // it is stripped before matching.
    const bool control = (modifierFlags & ModifierFlag::Control) != 0;
    std::string key = rawKey;
    std::uint64_t flags = modifierFlags;
    // A one-character key is matched lower-cased, with only Command, Option and Shift kept. For
    // example, "A" with Command+Shift+Control becomes "a" with Command+Shift. A longer key keeps
    // its raw text and all its flags.
    if (const std::string lower = lowercased(rawKey); characterCount(lower) == 1) {
        key = lower;
        flags &= ModifierFlag::Command | ModifierFlag::Option | ModifierFlag::Shift;
    }
    // Every returned closure checks this token, so calling one after this object is gone does
    // nothing.
    const auto alive = liveness_.weak();

    // Digits index the clips as the menu shows them, after the search filter, so Command+1 is the
    // first visible row. An index past the list falls through to the snippet shortcuts.
    if (hooks_.visibleRecentClipboard && hooks_.pasteEntry) {
        auto clips = hooks_.visibleRecentClipboard();
        if (hooks_.filteredRecentClipboard) clips = hooks_.filteredRecentClipboard(clips);
        if (const auto index = commandDigitIndex(key, flags); index && *index < clips.size()) {
            // The clip is captured by value now, so the closure pastes the clip that was shown
            // when the key was resolved, even if the history changes first.
            return [this, alive, clip = clips[*index], control] {
                if (alive.expired()) return;
                hooks_.pasteEntry(clip, control, false, false, countClipUse(clip.id, false));
                rebuildMenu();
            };
        }
    }
    // Without pasteText no snippet shortcut could run, so none is looked for.
    if (!hooks_.pasteText) return nullptr;

    // Snippets are tried in menu order, so when several share a shortcut, the first one shown
    // wins.
    auto sorted = [this](const std::vector<Snippet>& snippets) {
        return hooks_.smartSortedSnippets ? hooks_.smartSortedSnippets(snippets) : snippets;
    };
    auto roots = sorted(ports_.store.rootSnippets());
    if (hooks_.filteredSnippets) roots = hooks_.filteredSnippets(roots);
    for (const auto& snippet : roots) {
        if (!matchesShortcut(snippet, key, flags)) continue;
        return [this, alive, text = snippet.text, id = snippet.id, control] {
            if (alive.expired()) return;
            hooks_.pasteText(text, control, false, countRootSnippetUse(id));
            rebuildMenu();
        };
    }

    // Group snippets are filtered here by the trimmed query, case-insensitively on their text,
    // instead of through filteredSnippets. Groups are tried in store order.
    const std::string query = trimmed(hooks_.menuSearchQuery ? hooks_.menuSearchQuery() : std::string());
    const auto groups = ports_.store.groups();
    for (const auto& group : groups) {
        for (const auto& snippet : sorted(group.snippets)) {
            if (!query.empty() && !containsInsensitive(snippet.text, query)) continue;
            if (!matchesShortcut(snippet, key, flags)) continue;
            return [this, alive, text = snippet.text, groupId = group.id, id = snippet.id, control] {
                if (alive.expired()) return;
                hooks_.pasteText(text, control, false, countGroupSnippetUse(groupId, id));
                rebuildMenu();
            };
        }
    }
    return nullptr;
}

}  // namespace corvane
