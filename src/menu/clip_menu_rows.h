// Builds the status-menu rows of one clip or one saved snippet, with the action submenu of option mode,
// and the list operations that decide which clips and snippets the sections show. Settings are read
// at each call; nothing is kept between builds. The rest of the application is reached through hooks,
// so that this layer needs neither the history nor the recognition and action code.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/dates.h"
#include "clips/clip_model.h"
#include "platform/menu.h"
#include "platform/user_defaults.h"
#include "smartfolders/smart_folder_kind.h"
#include "smartfolders/smart_plugin_registry.h"
#include "snippets/snippet.h"
#include "snippets/snippet_shortcut.h"

namespace corvane {

// The recognised text of an image clip, and whether recognition is still running.
struct AnalysisText {
    std::optional<std::string> text;
    bool isRecognizing = false;
};

// One kind of context action under a type of its own, so that a set of them is given by name: one kind
// given where another is expected, or left out, does not compile, and neither does an action of another
// kind (the constructor runs at compile time and refuses it).
template <class Kind>
class ContextAction {
  public:
    consteval explicit ContextAction(MenuAction action) : action_(action) {
        if (!Kind::sends(action)) throw "a context action of another kind";
    }
    constexpr operator MenuAction() const { return action_; }

  private:
    MenuAction action_;
};

struct OpenURLKind {
    static constexpr bool sends(MenuAction a) {
        return a == MenuAction::openRecentURL || a == MenuAction::openRootSnippetURL ||
               a == MenuAction::openGroupSnippetURL;
    }
};
struct CallPhoneNumberKind {
    static constexpr bool sends(MenuAction a) {
        return a == MenuAction::callRecentPhoneNumber || a == MenuAction::callRootSnippetPhoneNumber ||
               a == MenuAction::callGroupSnippetPhoneNumber;
    }
};
struct OpenJiraIssueKind {
    static constexpr bool sends(MenuAction a) {
        return a == MenuAction::openRecentJiraIssue || a == MenuAction::openRootSnippetJiraIssue ||
               a == MenuAction::openGroupSnippetJiraIssue;
    }
};
struct OpenPullRequestKind {
    static constexpr bool sends(MenuAction a) {
        return a == MenuAction::openRecentPullRequest || a == MenuAction::openRootSnippetPullRequest ||
               a == MenuAction::openGroupSnippetPullRequest;
    }
};
using OpenURLAction = ContextAction<OpenURLKind>;
using CallPhoneNumberAction = ContextAction<CallPhoneNumberKind>;
using OpenJiraIssueAction = ContextAction<OpenJiraIssueKind>;
using OpenPullRequestAction = ContextAction<OpenPullRequestKind>;

// The actions that the context rows of a clip, a root snippet or a group snippet send.
struct ContextActionSelectors {
    OpenURLAction openURL;
    CallPhoneNumberAction callPhoneNumber;
    OpenJiraIssueAction openJiraIssue;
    OpenPullRequestAction openPullRequest;
};

inline constexpr ContextActionSelectors kRecentClipContextActions{
    OpenURLAction{MenuAction::openRecentURL}, CallPhoneNumberAction{MenuAction::callRecentPhoneNumber},
    OpenJiraIssueAction{MenuAction::openRecentJiraIssue},
    OpenPullRequestAction{MenuAction::openRecentPullRequest}};
inline constexpr ContextActionSelectors kRootSnippetContextActions{
    OpenURLAction{MenuAction::openRootSnippetURL},
    CallPhoneNumberAction{MenuAction::callRootSnippetPhoneNumber},
    OpenJiraIssueAction{MenuAction::openRootSnippetJiraIssue},
    OpenPullRequestAction{MenuAction::openRootSnippetPullRequest}};
inline constexpr ContextActionSelectors kGroupSnippetContextActions{
    OpenURLAction{MenuAction::openGroupSnippetURL},
    CallPhoneNumberAction{MenuAction::callGroupSnippetPhoneNumber},
    OpenJiraIssueAction{MenuAction::openGroupSnippetJiraIssue},
    OpenPullRequestAction{MenuAction::openGroupSnippetPullRequest}};

// A key text with its modifier mask, as stored with a snippet or read back from a flat row.
struct RowShortcut {
    std::string key;
    std::uint64_t modifiers = 0;
};

class ClipMenuRows {
  public:
    struct Hooks {
        std::function<Date()> now;
        // The clip's storage key: its text, or "image:" and the digest of its picture.
        std::function<std::string(const RecentClipboardEntry&)> storageKey;
        // Whether a clip's storage key is among a smart folder's pinned texts.
        std::function<bool(SmartFolderKind, const RecentClipboardEntry&)> isFolderPinned;
        // The tags of a text (empty for a blank one).
        std::function<AutoTagSet(const std::string&)> detectAutoTags;
        // The image of a clip row; a blank image when unset.
        std::function<ImageRef(const RecentClipboardEntry&, std::optional<SmartFolderKind>)> menuImage;
        // The title of the info row at the top of a clip's submenu.
        std::function<std::string(const RecentClipboardEntry&)> sourceLine;
        // The recognised text of an image clip; none for a text clip.
        std::function<AnalysisText(const RecentClipboardEntry&)> analysisText;
        // Appends the recognised-text section; true when it added rows.
        std::function<bool(const AnalysisText&, Menu&)> imageOCRMenuSection;
        // Appends the context actions of a text; true when it added rows.
        std::function<bool(Menu&, const std::string& text, const std::string& identifier,
                           const ContextActionSelectors&)>
            appendContextActions;
        // Whether a text has keyboard-layout variants, and appending their rows (true when it added any).
        std::function<bool(const std::string& text)> hasKeyboardLayoutVariants;
        std::function<bool(Menu&, const std::string& text)> keyboardVariantMenuItems;
    };

    ClipMenuRows(const UserDefaults& defaults, const SmartPluginRegistry& registry, Hooks hooks,
                 std::weak_ptr<MenuActionTarget> target = {});

    // --- which clips and snippets show
    int historyLimit() const;
    std::vector<RecentClipboardEntry> visibleRecentClipboard(
        const std::vector<RecentClipboardEntry>& history) const;
    std::vector<RecentClipboardEntry> overflowRecentClipboard(
        const std::vector<RecentClipboardEntry>& history) const;
    std::vector<RecentClipboardEntry> pinnedRecentClipboard(
        const std::vector<RecentClipboardEntry>& history) const;
    bool isPinned(const RecentClipboardEntry& entry, std::optional<SmartFolderKind> kind) const;
    std::vector<Snippet> smartSortedSnippets(const std::vector<Snippet>& snippets) const;
    // The snippets of the snippet sections: those that an enabled code or terminal-commands folder
    // lists instead are left out.
    std::vector<Snippet> menuOrderedSnippets(const std::vector<Snippet>& snippets) const;
    // The switches menuOrderedSnippets reads, read once for the many lists of one build.
    struct SnippetMenuOrder {
        bool smartSorting = false;
        bool codeFolderOn = false;
        bool terminalFolderOn = false;
    };
    SnippetMenuOrder snippetMenuOrder() const;
    std::vector<Snippet> menuOrderedSnippets(const std::vector<Snippet>& snippets,
                                             const SnippetMenuOrder& order) const;

    // --- rows
    // A text clip's title is made from the shown head and tail of its text, once per clip and masking
    // state, and kept while the clip is in the history.
    std::string menuTitle(const RecentClipboardEntry& entry) const;
    // The tool tip of a clip row: a text clip's shown text (masked when masking is on; a cluster past
    // kShownClusterCodePoints cut), an image's title.
    std::string clipToolTip(const RecentClipboardEntry& entry) const;
    // A clip's text with its sensitive parts masked. Kept per clip: a clip's text never changes, and
    // masking a long text costs far more than the rest of a menu build.
    const std::string& maskedClipText(const RecentClipboardEntry& entry) const;
    ImageRef menuImage(const RecentClipboardEntry& entry, std::optional<SmartFolderKind> kind) const;
    MenuItemPtr makeRecentClipMenuItem(const RecentClipboardEntry& entry, const std::string& title,
                                       std::optional<int> shortcutIndex, std::uint64_t modifierFlags,
                                       std::optional<SmartFolderKind> kind) const;
    MenuItemPtr makeRootSnippetMenuItem(const Snippet& snippet, std::uint64_t modifierFlags,
                                        const std::optional<RowShortcut>& shortcut) const;
    MenuItemPtr makeGroupSnippetMenuItem(const Uuid& groupID, const Snippet& snippet,
                                         std::uint64_t modifierFlags,
                                         const std::optional<RowShortcut>& shortcut) const;

    // The tags of a snippet's text. Kept by text: a library's texts change rarely and the tags of a
    // text never change, so every menu build after the first skips the detectors, however large the
    // library. The reference stays valid until the next ageSnippetTags.
    const AutoTagSet& snippetTags(const std::string& text) const;
    // Called as each build of rows starts: the texts not asked for since the call before are forgotten
    // (those of deleted or edited snippets), so what is kept stays within two builds' texts.
    void ageSnippetTags();
    // Tags of texts worked out elsewhere (off the main thread, for a library about to be taken) join
    // what is kept, so that the next build does not detect them again; a text kept already keeps its
    // own. The tags must be what detectAutoTags gives for each text.
    using SnippetTagTable = std::unordered_map<std::string, AutoTagSet>;
    void adoptSnippetTags(SnippetTagTable tags) const;

    // Drops what is kept of clips that are no longer listed (titles, masked texts).
    void forgetClipsOtherThan(const std::unordered_set<Uuid>& listed);

    const Hooks& hooks() const { return hooks_; }
    const UserDefaults& defaults() const { return defaults_; }
    const SmartPluginRegistry& registry() const { return registry_; }
    std::weak_ptr<MenuActionTarget> target() const { return target_; }
    void setTarget(std::weak_ptr<MenuActionTarget> target) { target_ = std::move(target); }

  private:
    MenuItemPtr makeRow(const std::string& title, MenuAction action, const std::string& identifier) const;
    std::string pasteRowTitle(const std::string& title, std::uint64_t modifierFlags) const;
    MenuItemPtr makeSnippetMenuItem(const Snippet& snippet, std::uint64_t modifierFlags,
                                    const std::optional<RowShortcut>& shortcut,
                                    const std::optional<Uuid>& groupID) const;

    const UserDefaults& defaults_;
    const SmartPluginRegistry& registry_;
    Hooks hooks_;
    std::weak_ptr<MenuActionTarget> target_;
    mutable std::unordered_map<std::string, AutoTagSet> snippetTagCache_;
    mutable std::unordered_map<std::string, AutoTagSet> previousSnippetTags_;
    mutable std::unordered_map<Uuid, std::string> maskedTextCache_;
    // What is shown of a text clip, worked out once per clip.
    struct ShownFacts {
        std::array<std::optional<std::string>, 2> titles;  // [0] unmasked, [1] masked
        // Whether the shown text has a grapheme cluster past kShownClusterCodePoints (then its tool tip
        // is cut too; a walk of the shown text to find out costs more than the rest of the row).
        std::array<std::optional<bool>, 2> hasLongClusters;  // [0] unmasked, [1] masked
    };
    ShownFacts& shownFacts(const RecentClipboardEntry& entry) const { return shownFacts_[entry.id]; }
    mutable std::unordered_map<Uuid, ShownFacts> shownFacts_;
};

// The clips of the history and of the smart folders' lists (a folder keeps clips that left the
// history): those whose rows may be shown.
std::unordered_set<Uuid> listedClipIds(
    const std::vector<RecentClipboardEntry>& history,
    const std::map<SmartFolderKind, std::vector<RecentClipboardEntry>>& smartFolders);

// The smart order of snippets, each with its position in the list being sorted: the higher usage count
// first, then the earlier position.
bool smartSortPrecedes(const std::pair<std::size_t, const Snippet*>& a,
                       const std::pair<std::size_t, const Snippet*>& b);

// The text that shows a row's key equivalent ("Ctrl+Shift+V", "Super+1"), or none without one.
std::optional<std::string> shortcutDisplayString(const MenuItem& item);

// A snippet's stored shortcut as a row shortcut.
std::optional<RowShortcut> rowShortcut(const std::optional<SnippetShortcut>& shortcut);

}  // namespace corvane
