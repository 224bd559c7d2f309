// The actions a menu item can send to its target. The cases are the application's action names;
// subsystems that add items with new actions add their cases here.
#pragma once

#include <optional>
#include <string_view>

namespace corvane {

enum class MenuAction {
    pasteRecentSnippet,
    pasteRecentSnippetWithMode,
    pasteRootSnippet,
    pasteRootSnippetWithMode,
    pasteGroupSnippet,
    pasteGroupSnippetWithMode,
    pasteContextValue,
    pasteTranslatedClipboard,
    togglePinRecentSnippet,
    pinRecentSnippetForHour,
    pinRecentSnippetForDay,
    openRecentURL,
    openRecentJiraIssue,
    openRecentPullRequest,
    callRecentPhoneNumber,
    openRootSnippetURL,
    openRootSnippetJiraIssue,
    openRootSnippetPullRequest,
    callRootSnippetPhoneNumber,
    openGroupSnippetURL,
    openGroupSnippetJiraIssue,
    openGroupSnippetPullRequest,
    callGroupSnippetPhoneNumber,
    runTerminalCommand,
    openTerminalCommand,
    addFromClipboard,
    addFromClipboardToGroup,
    menuSearchFieldAction,
    openSettings,
    openGeneralSettings,
    openAchievementsSettings,
    terminate,
};

std::string_view menuActionName(MenuAction action);
std::optional<MenuAction> menuActionFromName(std::string_view name);

}  // namespace corvane
