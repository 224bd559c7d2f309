/*
 * Carries out the menu actions that act on clip or snippet text: open a link, call a phone number,
 * open a Jira issue or pull request, run or open a terminal command, and paste a context value. A
 * subject action is split into an owner (recent clip, root snippet or group snippet) and an
 * effect. The menu item's represented string identifies the subject, the owner's hook turns it
 * into text, and the effect finds what to open in that text and hands a URL to the workspace port.
 * When an id does not parse, or a hook, entry or match is missing, the action stops without doing
 * anything.
 */
#include "actions/clip_actions.h"

#include "actions/link_targets.h"
#include "actions/terminal_command_check.h"
#include "base/text.h"
#include "base/utf8.h"
#include "paste/context_paste_payload.h"
#include "platform/modifiers.h"
#include "smartfolders/data_detector_tags.h"
#include "smartfolders/issue_references.h"
#include "smartfolders/phone_number_parts.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

// Where the subject text comes from, and what is done with it; subjectAction pairs them for the
// twelve subject actions.
enum class Owner { recent, root, group };
enum class Effect { openURL, callPhoneNumber, openJiraIssue, openPullRequest };

struct SubjectAction {
    Owner owner;
    Effect effect;
};

std::optional<SubjectAction> subjectAction(MenuAction action) {
    switch (action) {
        case MenuAction::openRecentURL:
            return SubjectAction{Owner::recent, Effect::openURL};
        case MenuAction::callRecentPhoneNumber:
            return SubjectAction{Owner::recent, Effect::callPhoneNumber};
        case MenuAction::openRecentJiraIssue:
            return SubjectAction{Owner::recent, Effect::openJiraIssue};
        case MenuAction::openRecentPullRequest:
            return SubjectAction{Owner::recent, Effect::openPullRequest};
        case MenuAction::openRootSnippetURL:
            return SubjectAction{Owner::root, Effect::openURL};
        case MenuAction::callRootSnippetPhoneNumber:
            return SubjectAction{Owner::root, Effect::callPhoneNumber};
        case MenuAction::openRootSnippetJiraIssue:
            return SubjectAction{Owner::root, Effect::openJiraIssue};
        case MenuAction::openRootSnippetPullRequest:
            return SubjectAction{Owner::root, Effect::openPullRequest};
        case MenuAction::openGroupSnippetURL:
            return SubjectAction{Owner::group, Effect::openURL};
        case MenuAction::callGroupSnippetPhoneNumber:
            return SubjectAction{Owner::group, Effect::callPhoneNumber};
        case MenuAction::openGroupSnippetJiraIssue:
            return SubjectAction{Owner::group, Effect::openJiraIssue};
        case MenuAction::openGroupSnippetPullRequest:
            return SubjectAction{Owner::group, Effect::openPullRequest};
        // Terminal and paste actions also land here; performMenuAction deals with them before it
        // asks.
        default:
            return std::nullopt;
    }
}

// A linear scan that returns a pointer into the given vector; with duplicate ids the first match
// wins.
const Snippet* findSnippet(const std::vector<Snippet>& snippets, const Uuid& id) {
    for (const Snippet& snippet : snippets)
        if (snippet.id == id) return &snippet;
    return nullptr;
}

}  // namespace

// Must stay in step with performMenuAction: every action reported here has a branch there.
bool ClipActions::handlesAction(MenuAction action) {
    return subjectAction(action) || action == MenuAction::runTerminalCommand ||
           action == MenuAction::openTerminalCommand || action == MenuAction::pasteContextValue;
}

void ClipActions::performMenuAction(MenuAction action, const MenuItem& sender) {
    // Paste reads the represented object rather than a string, so it is handled before the
    // identifier is required.
    if (action == MenuAction::pasteContextValue) {
        pasteContextValue(sender.representedObject());
        return;
    }
    const auto identifier = sender.representedString();
    if (!identifier) return;
    if (action == MenuAction::runTerminalCommand || action == MenuAction::openTerminalCommand) {
        // Here the represented string is the command itself; the two actions share the checks and
        // differ only in run.
        runTerminalCommand(*identifier, action == MenuAction::runTerminalCommand);
        return;
    }
    const auto what = subjectAction(action);
    if (!what) return;
    std::optional<std::string> subject;
    switch (what->owner) {
        case Owner::recent:
            subject = recentSubjectText(*identifier);
            break;
        case Owner::root:
            subject = rootSnippetSubjectText(*identifier);
            break;
        case Owner::group:
            subject = groupSnippetSubjectText(*identifier);
            break;
    }
    // An id that does not parse, or a missing hook, entry or snippet, ends the action without any
    // alert.
    if (!subject) return;
    switch (what->effect) {
        case Effect::openURL:
            openURL(*subject);
            return;
        case Effect::callPhoneNumber:
            callPhoneNumber(*subject);
            return;
        case Effect::openJiraIssue:
            openJiraIssue(*subject);
            return;
        case Effect::openPullRequest:
            openPullRequest(*subject);
            return;
    }
}

std::optional<std::string> ClipActions::recentSubjectText(const std::string& identifier) const {
    const auto id = Uuid::parse(identifier);
    if (!id || !hooks_.recentEntry) return std::nullopt;
    const auto entry = hooks_.recentEntry(*id);
    if (!entry) return std::nullopt;
    // What the clip's rows offered the action for: the shown part of a long text (the whole of a short
    // one), so that a click never reads megabytes the rows never looked at.
    std::string text = shownText(entry->text);
    // For an image clip the recognised text is appended after a newline, so a link visible in a
    // screenshot can be opened as well; clips without PNG data never call the analysis hook.
    if (entry->imagePNGData && hooks_.analysisText) {
        if (auto recognised = hooks_.analysisText(*entry).text) text += "\n" + *recognised;
    }
    return text;
}

std::optional<std::string> ClipActions::rootSnippetSubjectText(const std::string& identifier) const {
    const auto id = Uuid::parse(identifier);
    if (!id || !hooks_.rootSnippets) return std::nullopt;
    const Snippet* snippet = findSnippet(hooks_.rootSnippets(), *id);
    if (!snippet) return std::nullopt;
    return snippet->text;
}

std::optional<std::string> ClipActions::groupSnippetSubjectText(const std::string& identifier) const {
    // Split once: leading bars are skipped, the first bar after the group id splits, and everything after
    // it is the snippet id (a further bar, as in a paste-mode identifier, makes it no UUID).
    const std::string_view text = identifier;
    // For "|A|B", start skips the leading bar, first is "A" and second is "B". "A|" gives an empty
    // second and no result. "A|B|C" gives second "B|C", which does not parse as a UUID.
    const auto start = text.find_first_not_of('|');
    if (start == std::string_view::npos) return std::nullopt;
    const auto bar = text.find('|', start);
    if (bar == std::string_view::npos) return std::nullopt;
    const std::string_view first = text.substr(start, bar - start);
    const std::string_view second = text.substr(bar + 1);
    if (second.empty()) return std::nullopt;
    const auto groupID = Uuid::parse(first);
    if (!groupID) return std::nullopt;
    const auto snippetID = Uuid::parse(second);
    if (!snippetID || !hooks_.groups) return std::nullopt;
    for (const SnippetGroup& group : hooks_.groups()) {
        if (group.id != *groupID) continue;
        const Snippet* snippet = findSnippet(group.snippets, *snippetID);
        // The first group with a matching id decides: if the snippet is missing there, later
        // groups with the same id are not searched.
        if (!snippet) return std::nullopt;
        return snippet->text;
    }
    return std::nullopt;
}

void ClipActions::open(const std::optional<Url>& url) {
    // The opener's answer is not examined: a desktop without a handler has already said so in its log.
    if (url) ports_.workspace.openUrl(url->absoluteString());
}

void ClipActions::openURL(const std::string& subjectText) {
    const auto link = firstURL(subjectText);
    if (!link) return;
    // Only the first link found in the text is opened.
    open(urlToOpen(*link, subjectText, true));
}

void ClipActions::callPhoneNumber(const std::string& subjectText) {
    const auto phone = detectedPhoneNumber(subjectText);
    if (!phone) return;
    // The number is turned into a call URL; text with no detected number opens nothing.
    open(phoneCallURL(*phone));
}

void ClipActions::openJiraIssue(const std::string& subjectText) {
    const auto key = extractJiraIssueKey(subjectText);
    if (!key) return;
    // jiraIssueURL gets the whole subject text as well as the configured tracker bases; when it
    // finds no URL, nothing opens.
    const auto url = jiraIssueURL(*key, subjectText, ports_.trackerBaseURLs);
    if (!url) return;
    open(urlToOpen(*url, subjectText, false));
}

void ClipActions::openPullRequest(const std::string& subjectText) {
    const auto number = pullRequestNumber(subjectText);
    if (!number) return;
    const auto url = pullRequestURL(*number, subjectText, ports_.trackerBaseURLs);
    if (!url) return;
    open(urlToOpen(*url, subjectText, false));
}

void ClipActions::runTerminalCommand(const std::string& command, bool run) {
    // The checks look at the trimmed text, but the untrimmed command is what reaches the hook.
    const std::string shown = trimmed(command);
    if (shown.empty()) return;
    // A stray byte would be repaired on the way to the terminal; a command holding one is not trusted.
    if (!isValidUtf8(command) || isRefusedTerminalCommand(shown)) {
        ports_.alerts.runModal(AlertRequest{AlertStyle::warning,
                                            texts::terminalRefusedTitle(),
                                            texts::terminalRefusedMessage(),
                                            {texts::actionOk()}});
        return;
    }
    if (run) {
        // Cancel comes first, so it is the default button; Escape and closing the alert cancel too.
        const int answer =
            ports_.alerts.runModal(AlertRequest{AlertStyle::warning,
                                                texts::terminalConfirmRunTitle(),
                                                texts::terminalConfirmRunMessage(shown),
                                                {texts::actionCancel(), texts::actionRunInTerminal()}});
        // The buttons are Cancel then Run, so only the second button's value,
        // kAlertFirstButtonReturn + 1, lets the command through; any other answer stops it.
        if (answer != kAlertFirstButtonReturn + 1) return;
    }
    // Opening (run false) skips the confirmation but not the refusal check above.
    if (hooks_.runInTerminal) hooks_.runInTerminal(command, run);
}

void ClipActions::pasteContextValue(const std::any& representedObject) {
    const auto payload = contextPastePayload(representedObject);
    // A missing payload or an empty value pastes nothing and leaves the keyboard layout as it was.
    if (!payload || (*payload)->value.empty()) return;
    // The layout is switched first, so it is in place when pasteText runs.
    if ((*payload)->targetKeyboardLayoutID && hooks_.selectKeyboardInputSource)
        hooks_.selectKeyboardInputSource(*(*payload)->targetKeyboardLayoutID);
    // Holding Control while choosing the item sets pasteText's second argument; the third is
    // always false here.
    const bool withEdit = (ports_.eventMonitors.currentModifierFlags() & ModifierFlag::Control) != 0;
    if (hooks_.pasteText) hooks_.pasteText((*payload)->value, withEdit, false);
}

}  // namespace corvane
