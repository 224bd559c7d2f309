// The actions the context rows send: open the link, call the number, open the ticket or the pull request
// that a clip's or snippet's text names; run a command in a terminal or type it there; paste a value.
// Every action finds its subject again from the row's represented object, and anything that does not
// resolve ends it silently.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "clips/clip_model.h"
#include "menu/clip_menu_rows.h"
#include "platform/alerts.h"
#include "platform/event_monitors.h"
#include "platform/menu.h"
#include "platform/workspace.h"
#include "smartfolders/tracker_base_urls.h"
#include "snippets/snippet.h"
#include "snippets/snippet_group.h"

namespace corvane {

class ClipActions {
  public:
    struct Ports {
        Workspace& workspace;
        Alerts& alerts;
        EventMonitors& eventMonitors;
        const TrackerBaseURLs& trackerBaseURLs;
    };

    struct Hooks {
        // A clip of the history or of a smart folder, by id.
        std::function<std::optional<RecentClipboardEntry>(const Uuid&)> recentEntry;
        // The recognised text of an image clip (asking for it when unknown); none for a text clip.
        std::function<AnalysisText(const RecentClipboardEntry&)> analysisText;
        std::function<const std::vector<Snippet>&()> rootSnippets;
        std::function<const std::vector<SnippetGroup>&()> groups;
        // Runs the command (trimmed) in a new terminal window, or types it there when `run` is false.
        std::function<void(const std::string& command, bool run)> runInTerminal;
        // Pastes a text into the window in front.
        std::function<void(const std::string& text, bool withEdit, bool keepClipboard)> pasteText;
        // Makes the keyboard layout with this input source id the current one; true when it is.
        std::function<bool(const std::string& id)> selectKeyboardInputSource;
    };

    ClipActions(Ports ports, Hooks hooks) : ports_(ports), hooks_(std::move(hooks)) {}

    // The actions handled here.
    static bool handlesAction(MenuAction action);
    // Carries out one of them with the row that sent it; other actions are ignored.
    void performMenuAction(MenuAction action, const MenuItem& sender);

    // The text an action examines: a clip's text and, for an image clip, its recognised text on a line
    // of its own; a snippet's text. None when the identifier does not parse or names nothing.
    std::optional<std::string> recentSubjectText(const std::string& identifier) const;
    std::optional<std::string> rootSnippetSubjectText(const std::string& identifier) const;
    std::optional<std::string> groupSnippetSubjectText(const std::string& identifier) const;

    void openURL(const std::string& subjectText);
    void callPhoneNumber(const std::string& subjectText);
    void openJiraIssue(const std::string& subjectText);
    void openPullRequest(const std::string& subjectText);

    // `command` as the row carries it. A command holding characters that would make the shown command
    // differ from the one that runs is refused with an alert; running asks first, showing the command
    // exactly; typing needs no confirmation, as nothing runs before the user presses Enter.
    void runTerminalCommand(const std::string& command, bool run);

    // Pastes the value of a row (a payload or a plain text) after selecting its keyboard layout, if it
    // names one; holding Control edits it first.
    void pasteContextValue(const std::any& representedObject);

  private:
    void open(const std::optional<Url>& url);

    Ports ports_;
    Hooks hooks_;
};

}  // namespace corvane
