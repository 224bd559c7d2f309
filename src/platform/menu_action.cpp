/*
 * Maps each MenuAction case to its name and back through one table of pairs, which both lookups
 * search linearly from the start. A case round-trips only when the table holds it: a case left out
 * gets an empty name, and an unknown name gives no action.
 */
#include "platform/menu_action.h"

#include <array>
#include <utility>

namespace corvane {
namespace {

// The declared count must match the rows. Listing more rows than the count fails to compile. A new
// enum case needs its own row here and the count raised, or menuActionName returns an empty view
// for it.
constexpr std::array<std::pair<MenuAction, std::string_view>, 32> kNames{{
    {MenuAction::pasteRecentSnippet, "pasteRecentSnippet"},
    {MenuAction::pasteRecentSnippetWithMode, "pasteRecentSnippetWithMode"},
    {MenuAction::pasteRootSnippet, "pasteRootSnippet"},
    {MenuAction::pasteRootSnippetWithMode, "pasteRootSnippetWithMode"},
    {MenuAction::pasteGroupSnippet, "pasteGroupSnippet"},
    {MenuAction::pasteGroupSnippetWithMode, "pasteGroupSnippetWithMode"},
    {MenuAction::pasteContextValue, "pasteContextValue"},
    {MenuAction::pasteTranslatedClipboard, "pasteTranslatedClipboard"},
    {MenuAction::togglePinRecentSnippet, "togglePinRecentSnippet"},
    {MenuAction::pinRecentSnippetForHour, "pinRecentSnippetForHour"},
    {MenuAction::pinRecentSnippetForDay, "pinRecentSnippetForDay"},
    {MenuAction::openRecentURL, "openRecentURL"},
    {MenuAction::openRecentJiraIssue, "openRecentJiraIssue"},
    {MenuAction::openRecentPullRequest, "openRecentPullRequest"},
    {MenuAction::callRecentPhoneNumber, "callRecentPhoneNumber"},
    {MenuAction::openRootSnippetURL, "openRootSnippetURL"},
    {MenuAction::openRootSnippetJiraIssue, "openRootSnippetJiraIssue"},
    {MenuAction::openRootSnippetPullRequest, "openRootSnippetPullRequest"},
    {MenuAction::callRootSnippetPhoneNumber, "callRootSnippetPhoneNumber"},
    {MenuAction::openGroupSnippetURL, "openGroupSnippetURL"},
    {MenuAction::openGroupSnippetJiraIssue, "openGroupSnippetJiraIssue"},
    {MenuAction::openGroupSnippetPullRequest, "openGroupSnippetPullRequest"},
    {MenuAction::callGroupSnippetPhoneNumber, "callGroupSnippetPhoneNumber"},
    {MenuAction::runTerminalCommand, "runTerminalCommand"},
    {MenuAction::openTerminalCommand, "openTerminalCommand"},
    {MenuAction::addFromClipboard, "addFromClipboard"},
    {MenuAction::addFromClipboardToGroup, "addFromClipboardToGroup"},
    {MenuAction::menuSearchFieldAction, "menuSearchFieldAction"},
    {MenuAction::openSettings, "openSettings"},
    {MenuAction::openGeneralSettings, "openGeneralSettings"},
    {MenuAction::openAchievementsSettings, "openAchievementsSettings"},
    {MenuAction::terminate, "terminate"},
}};

}  // namespace

// A scan of the 32 pairs that returns the first name paired with the action.
std::string_view menuActionName(MenuAction action) {
    for (const auto& [a, name] : kNames)
        if (a == action) return name;
    // An action with no row gets an empty view rather than a failure, so callers test the result
    // with empty().
    return {};
}

// The match is exact and case-sensitive, since string_view compares byte by byte. For example,
// "PasteRecentSnippet" finds nothing, while "pasteRecentSnippet" gives
// MenuAction::pasteRecentSnippet.
std::optional<MenuAction> menuActionFromName(std::string_view name) {
    for (const auto& [a, n] : kNames)
        if (n == name) return a;
    return std::nullopt;
}

}  // namespace corvane
