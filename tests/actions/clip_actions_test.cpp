// The actions of the context rows on simulated ports: finding the subject again, what each action
// opens (and refuses to open), the terminal commands with their confirmation, and pasting a value.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "actions/clip_actions.h"
#include "actions/link_targets.h"
#include "base/text.h"
#include "paste/context_paste_payload.h"
#include "platform/modifiers.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_event_monitors.h"
#include "platform/sim/sim_user_defaults.h"
#include "platform/sim/sim_workspace.h"

namespace corvane {
namespace {

using Strings = std::vector<std::string>;

// Fixed identifiers for the text clip, the image clip, the root snippet, the group and the group's
// snippet. kMissing matches none of them, so any lookup by it fails. Each parse result is
// dereferenced at once, which relies on every literal being a well-formed UUID.
const Uuid kClip = *Uuid::parse("11111111-1111-1111-1111-111111111111");
const Uuid kImageClip = *Uuid::parse("22222222-2222-2222-2222-222222222222");
const Uuid kRootSnippet = *Uuid::parse("33333333-3333-3333-3333-333333333333");
const Uuid kGroup = *Uuid::parse("44444444-4444-4444-4444-444444444444");
const Uuid kGroupSnippet = *Uuid::parse("55555555-5555-5555-5555-555555555555");
const Uuid kMissing = *Uuid::parse("66666666-6666-6666-6666-666666666666");

// Records one call of the pasteText hook, so a test can compare the whole sequence of pastes with
// the defaulted equality.
struct Paste {
    std::string text;
    bool withEdit;
    bool keepClipboard;
    bool operator==(const Paste&) const = default;
};
// Records one call of the runInTerminal hook: the command exactly as passed, and whether it was to
// run at once (true) or only be opened (false).
struct TerminalRun {
    std::string command;
    bool run;
    bool operator==(const TerminalRun&) const = default;
};

// Only the id and the text vary between tests; the title is the same for every snippet.
Snippet snippet(const Uuid& id, const std::string& text) {
    Snippet snippet;
    snippet.id = id;
    snippet.title = "title";
    snippet.text = text;
    return snippet;
}

// Wires ClipActions to simulated ports and to hooks that read this fixture's own vectors and
// record every outgoing call. A test sets history, snippets or recognised text, sends an action,
// and then inspects what was opened, pasted, run or asked.
class ClipActionsTest : public ::testing::Test {
  protected:
    // bases is built from defaults and application, and actions takes references to bases and the
    // other ports. Members are constructed in declaration order, so those members must stay
    // declared above the ones that use them.
    ClipActionsTest()
        : bases(defaults, application, [] {}),
          actions(ClipActions::Ports{workspace, alerts, monitors, bases},
                  ClipActions::Hooks{
                      .recentEntry = [this](const Uuid& id) -> std::optional<RecentClipboardEntry> {
                          // Returns a copy of the first history entry with a matching id. nullopt
                          // on no match is what makes lookups of unknown identifiers fail.
                          for (const auto& entry : history)
                              if (entry.id == id) return entry;
                          return std::nullopt;
                      },
                      .analysisText =
                          [this](const RecentClipboardEntry&) {
                              // Counted on every call, so a test can prove that text clips never
                              // ask for recognised text.
                              ++analysisLookups;
                              // The second field is true exactly while nothing has been recognised
                              // yet.
                              return AnalysisText{recognised, recognised == std::nullopt};
                          },
                      .rootSnippets = [this]() -> const std::vector<Snippet>& { return rootSnippets; },
                      .groups = [this]() -> const std::vector<SnippetGroup>& { return groups; },
                      .runInTerminal =
                          [this](const std::string& command, bool run) {
                              terminalRuns.push_back({command, run});
                          },
                      .pasteText =
                          [this](const std::string& text, bool withEdit, bool keep) {
                              pastes.push_back({text, withEdit, keep});
                          },
                      .selectKeyboardInputSource =
                          [this](const std::string& id) {
                              // Records the layout identifier and reports false. The pasting cases
                              // still expect the paste afterwards, so a false result here does not
                              // stop the paste.
                              selectedLayouts.push_back(id);
                              return false;
                          },
                  }) {}

    // Sends an action as a row carrying `object` would.
    void send(MenuAction action, std::any object) {
        // The title is irrelevant. Only the action and the represented object reach
        // performMenuAction, as they would from a real row.
        auto item = MenuItem::make("row", action);
        item->setRepresentedObject(std::move(object));
        actions.performMenuAction(action, *item);
    }

    // Resets every subject at once. The root snippet and the group snippet both carry snippetText,
    // so the same text can be reached through each of the three owners.
    void setTexts(const std::string& clipText, const std::string& snippetText) {
        RecentClipboardEntry clip;
        clip.id = kClip;
        clip.text = clipText;
        RecentClipboardEntry image;
        image.id = kImageClip;
        // The image clip has PNG bytes and no text, so anything it opens can only come from
        // recognised text.
        image.imagePNGData = SharedBytes(bytesFromString("png"));
        history = {clip, image};
        rootSnippets = {snippet(kRootSnippet, snippetText)};
        SnippetGroup group;
        group.id = kGroup;
        group.snippets = {snippet(kGroupSnippet, snippetText)};
        groups = {group};
    }

    SimUserDefaults defaults;
    SimApplication application;
    SimWorkspace workspace;
    SimAlerts alerts;
    SimEventMonitors monitors;
    TrackerBaseURLs bases;
    std::vector<RecentClipboardEntry> history;
    std::vector<Snippet> rootSnippets;
    std::vector<SnippetGroup> groups;
    // nullopt means the image has not been recognised yet; the analysisText hook reports that as
    // pending.
    std::optional<std::string> recognised;
    int analysisLookups = 0;
    std::vector<TerminalRun> terminalRuns;
    std::vector<Paste> pastes;
    Strings selectedLayouts;
    // Declared last because its ports and hooks refer to every member above.
    ClipActions actions;
};

TEST_F(ClipActionsTest, EveryOwnerFindsItsSubjectAndFailedLookupsDoNothing) {
    setTexts("read https://example.com/a", "read https://example.com/a");
    const std::string group = kGroup.uuidString();
    const std::string snippet = kGroupSnippet.uuidString();
    struct Case {
        MenuAction action;
        std::any object;
        bool opens;
    };
    // A recent clip and a root snippet are named by a bare UUID string, and a group snippet by
    // "group|snippet". Nothing opens for: an empty object, a non-string object, a non-UUID string,
    // an unknown id, a clip id used as a root snippet, or a group reference with one part, an
    // empty second part, a third part or an unknown half.
    const std::vector<Case> cases = {
        {MenuAction::openRecentURL, kClip.uuidString(), true},
        {MenuAction::openRootSnippetURL, kRootSnippet.uuidString(), true},
        {MenuAction::openGroupSnippetURL, group + "|" + snippet, true},
        {MenuAction::openGroupSnippetURL, "||" + group + "|" + snippet, true},  // leading bars are skipped
        {MenuAction::openRecentURL, std::any(), false},
        {MenuAction::openRecentURL, std::any(42), false},
        {MenuAction::openRecentURL, std::string("not a uuid"), false},
        {MenuAction::openRecentURL, kMissing.uuidString(), false},
        {MenuAction::openRootSnippetURL, kMissing.uuidString(), false},
        {MenuAction::openRootSnippetURL, kClip.uuidString(), false},
        {MenuAction::openGroupSnippetURL, group, false},
        {MenuAction::openGroupSnippetURL, group + "|", false},
        {MenuAction::openGroupSnippetURL, group + "|" + snippet + "|normal", false},
        {MenuAction::openGroupSnippetURL, kMissing.uuidString() + "|" + snippet, false},
        {MenuAction::openGroupSnippetURL, group + "|" + kMissing.uuidString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(menuActionName(c.action));
        const auto before = workspace.openedUrls().size();
        send(c.action, c.object);
        // A lookup that succeeds opens exactly one URL, the link in the shared text. A failed
        // lookup adds nothing, and the check after the loop shows it raises no alert either.
        EXPECT_EQ(workspace.openedUrls().size(), before + (c.opens ? 1 : 0));
        if (c.opens) {
            EXPECT_EQ(workspace.openedUrls().back(), "https://example.com/a");
        }
    }
    EXPECT_TRUE(alerts.requests().empty());
}

TEST_F(ClipActionsTest, WhatEachEffectOpens) {
    // Two ticket bases. A bare key such as abc-7 is uppercased and placed under the first base as
    // /browse/ABC-7. A full ticket link is rebuilt from whichever base has the same host.
    bases.saveTicketTrackerBaseURLs({"https://jira.one.example", "https://tracker.example.org"});
    struct Case {
        std::string text;
        MenuAction action;
        Strings opened;
    };
    const std::vector<Case> cases = {
        {"docs at example.com/guide", MenuAction::openRecentURL, {"https://example.com/guide"}},
        {"docs at www.example.com", MenuAction::openRecentURL, {"https://www.example.com"}},
        {"docs at HTTP://example.com/x", MenuAction::openRecentURL, {"HTTP://example.com/x"}},
        {"mail someone@example.org", MenuAction::openRecentURL, {"mailto:someone@example.org"}},
        {"ftp://files.example.com/pub", MenuAction::openRecentURL, {}},
        {"file:///etc/passwd", MenuAction::openRecentURL, {}},
        {"javascript:alert(1)", MenuAction::openRecentURL, {}},
        {"ssh://host.example.com", MenuAction::openRecentURL, {}},
        {"no link at all", MenuAction::openRecentURL, {}},
        {"call +1 (415) 555-0100 now", MenuAction::callRecentPhoneNumber, {"tel://+1%20(415)%20555-0100"}},
        {"no number", MenuAction::callRecentPhoneNumber, {}},
        {"fix abc-7", MenuAction::openRecentJiraIssue, {"https://jira.one.example/browse/ABC-7"}},
        // A ticket link is rebuilt from the base whose host matches it.
        {"https://tracker.example.org/browse/XY-3",
         MenuAction::openRecentJiraIssue,
         {"https://tracker.example.org/browse/XY-3"}},
        {"no key", MenuAction::openRecentJiraIssue, {}},
        // A clip that is its own pull-request link opens it unchanged, with no base configured.
        {"https://git.example.com/o/r/pull/12?x=1",
         MenuAction::openRecentPullRequest,
         {"https://git.example.com/o/r/pull/12?x=1"}},
        {"see pr 42", MenuAction::openRecentPullRequest, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The workspace keeps every URL across cases, so the count is taken before sending and
        // only the newly opened URLs are compared.
        setTexts(c.text, c.text);
        const auto before = workspace.openedUrls();
        send(c.action, kClip.uuidString());
        // Slicing from the earlier size keeps each case's expectation independent of the cases
        // before it.
        Strings opened(workspace.openedUrls().begin() + before.size(), workspace.openedUrls().end());
        EXPECT_EQ(opened, c.opened);
    }
}

// A long clip's actions look at the part of it its rows show (head and tail), as the rows that offer
// them do: a link only in its middle is not opened.
TEST_F(ClipActionsTest, ALongClipsActionsLookAtItsShownPartOnly) {
    // Each filler alone is three times kShownTextEdge long. The middle link therefore sits well
    // beyond that edge from both the start and the end of the clip.
    const std::string filler(kShownTextEdge * 3, 'x');
    struct Case {
        const char* name;
        std::string text;
        Strings opened;
    };
    const Case cases[] = {
        {"link in the head",
         "docs at example.com/head " + filler + " example.com/middle " + filler,
         {"https://example.com/head"}},
        {"link in the tail",
         "no link " + filler + " example.com/middle " + filler + " example.com/tail",
         {"https://example.com/tail"}},
        {"link only in the middle", "no link " + filler + " example.com/middle " + filler + " end", {}},
    };
    for (const auto& c : cases) {
        setTexts(c.text, c.text);
        const auto before = workspace.openedUrls();
        send(MenuAction::openRecentURL, kClip.uuidString());
        Strings opened(workspace.openedUrls().begin() + before.size(), workspace.openedUrls().end());
        EXPECT_EQ(opened, c.opened) << c.name;
    }
}

// The mail program is handed no attachment: "attach" and "attachment" go in any letter case and
// however their name is escaped, every other parameter stays as written and in order.
TEST(MailAttachmentFilter, DropsAttachmentParametersAndKeepsTheRest) {
    struct Case {
        std::string address;
        std::string handedOver;
    };
    // The cases cover several forms. %61 is a percent-escaped "a", so %61ttach counts as attach. A
    // bare attach with no value is dropped, and the fragment survives. Names that only resemble
    // the two, such as attached, attachments, or attach used as a value, are kept. An empty query
    // keeps its question mark, and a non-mail scheme is returned untouched.
    const std::vector<Case> cases = {
        {"mailto:a@example.com?subject=x&attach=/etc/passwd", "mailto:a@example.com?subject=x"},
        {"mailto:a@example.com?attach=/etc/passwd", "mailto:a@example.com"},
        {"mailto:a@example.com?attachment=%2Fetc%2Fpasswd&body=hi", "mailto:a@example.com?body=hi"},
        {"mailto:a@example.com?ATTACH=a&Attachment=b&AtTaCh=c&subject=s", "mailto:a@example.com?subject=s"},
        {"MAILTO:a@example.com?cc=b@example.com&attach=x", "MAILTO:a@example.com?cc=b@example.com"},
        {"mailto:a@example.com?%61ttach=/etc/passwd&subject=x", "mailto:a@example.com?subject=x"},
        {"mailto:a@example.com?attach&subject=x", "mailto:a@example.com?subject=x"},
        {"mailto:a@example.com?subject=x&attach=y#part", "mailto:a@example.com?subject=x#part"},
        {"mailto:a@example.com?subject=x&body=y&cc=c@example.com",
         "mailto:a@example.com?subject=x&body=y&cc=c@example.com"},
        {"mailto:a@example.com?subject=attach&attached=1&attachments=2",
         "mailto:a@example.com?subject=attach&attached=1&attachments=2"},
        {"mailto:a@example.com", "mailto:a@example.com"},
        {"mailto:a@example.com?", "mailto:a@example.com?"},
        // Only mail addresses are filtered.
        {"https://example.com/?attach=x", "https://example.com/?attach=x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto url = Url::parse(c.address);
        ASSERT_TRUE(url.has_value());
        // Comparing the absolute string checks the exact text handed on, including the order of
        // the parameters that remain.
        EXPECT_EQ(withoutMailAttachments(*url).absoluteString(), c.handedOver);
    }
}

TEST_F(ClipActionsTest, ComposeEmailOpensTheAddressWithoutAttachments) {
    struct Case {
        std::string text;
        Strings opened;
    };
    // The second case finds the address inside surrounding words and drops a mixed-case Attachment
    // parameter. The third has nothing to drop and opens unchanged.
    const std::vector<Case> cases = {
        {"mailto:a@example.com?subject=x&attach=/etc/passwd", {"mailto:a@example.com?subject=x"}},
        {"write mailto:a@example.com?Attachment=~/.ssh/id_rsa&body=hello",
         {"mailto:a@example.com?body=hello"}},
        {"mailto:a@example.com?subject=x&cc=b@example.com",
         {"mailto:a@example.com?subject=x&cc=b@example.com"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        setTexts(c.text, c.text);
        const auto before = workspace.openedUrls();
        send(MenuAction::openRecentURL, kClip.uuidString());
        Strings opened(workspace.openedUrls().begin() + before.size(), workspace.openedUrls().end());
        EXPECT_EQ(opened, c.opened);
    }
}

TEST_F(ClipActionsTest, PullRequestRulesAgainstTheKindsOfBase) {
    setTexts("see pr 42", "see pr 42");
    struct Case {
        std::string base;
        std::string opened;
    };
    // With the root snippet reading "see pr 42", the first and last bases are plain repository
    // paths, to which a merge_requests or pull segment and 42 are added. The middle two already
    // end in pull or -/merge_requests, so only /42 is appended.
    const std::vector<Case> cases = {
        {"https://GitLab.example.com/team/app", "https://GitLab.example.com/team/app/-/merge_requests/42"},
        {"https://git.example.com/team/app/pull", "https://git.example.com/team/app/pull/42"},
        {"https://review.example.com/team/app/-/merge_requests",
         "https://review.example.com/team/app/-/merge_requests/42"},
        {"https://github.com/team/app", "https://github.com/team/app/pull/42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        // Each case replaces the saved list with a single base, so only that base can shape the
        // link.
        bases.savePullRequestBaseURLs({c.base});
        send(MenuAction::openRootSnippetPullRequest, kRootSnippet.uuidString());
        EXPECT_EQ(workspace.openedUrls().back(), c.opened);
    }
    // A pull-request link of a scheme that is not opened stays unopened, whatever the base.
    setTexts("ftp://git.example.com/o/r/pull/5", "");
    const auto count = workspace.openedUrls().size();
    send(MenuAction::openRecentPullRequest, kClip.uuidString());
    EXPECT_EQ(workspace.openedUrls().size(), count);
}

TEST_F(ClipActionsTest, AnImageClipAddsItsRecognisedTextOnItsOwnLine) {
    setTexts("", "");
    // Nothing has been recognised yet: nothing opens, but one analysis lookup is made.
    send(MenuAction::openRecentURL, kImageClip.uuidString());  // not recognised yet
    EXPECT_TRUE(workspace.openedUrls().empty());
    EXPECT_EQ(analysisLookups, 1);
    recognised = "Poster\nhttps://example.com/event";
    send(MenuAction::openRecentURL, kImageClip.uuidString());
    // Recognised text is joined on its own line, so the link on the second line is found on its
    // own and opened once.
    EXPECT_EQ(workspace.openedUrls(), Strings{"https://example.com/event"});
    // A text clip asks for no recognised text.
    send(MenuAction::openRecentURL, kClip.uuidString());
    EXPECT_EQ(analysisLookups, 2);
}

TEST_F(ClipActionsTest, TerminalCommandsAreConfirmedShownVerbatimOrRefused) {
    enum Answer { none, run, cancel, dismiss };
    struct Case {
        const char* what;
        std::string command;
        bool runNow;
        Answer answer;
        bool starts;
        bool refused;
    };
    // "starts" means the runInTerminal hook is called, and "refused" means the not-started notice
    // is shown. A command holding control characters other than a tab, stray C1 bytes, Unicode
    // line separators or direction controls is refused before any question, whether it is run or
    // opened. A typed (opened) command needs no answer. The trimmed-blanks case still reaches the
    // hook untrimmed. An all-blank command does nothing and shows nothing.
    const std::vector<Case> cases = {
        {"confirmed", "ls -la /tmp", true, run, true, false},
        {"cancelled", "ls -la /tmp", true, cancel, false, false},
        {"dismissed with Escape", "ls -la /tmp", true, dismiss, false, false},
        {"blanks and a trailing line feed", "   ls -la /tmp\n", true, run, true, false},
        {"typed needs no confirmation", "ls -la /tmp", false, none, true, false},
        {"tab inside", "printf 'a\tb'", true, run, true, false},
        {"inner line feed", "echo safe\nrm -rf /tmp/x", true, none, false, true},
        {"carriage return", "echo safe\rrm -rf /tmp/x", true, none, false, true},
        {"carriage return, typed", "echo safe\rrm -rf /tmp/x", false, none, false, true},
        {"escape", "echo \x1b[2Jhi", true, none, false, true},
        {"NUL", std::string("echo a\0b", 8), true, none, false, true},
        {"DEL", "echo a\x7f", true, none, false, true},
        {"next line U+0085", "echo a\u0085rm x", true, none, false, true},
        {"right-to-left override", "echo \u202Etxt.exe", false, none, false, true},
        {"isolate", "echo \u2066x\u2069", true, none, false, true},
        {"line separator", "echo a\u2028rm x", true, none, false, true},
        {"stray C1 byte",
         "echo \x9b"
         "2J",
         true, none, false, true},
        {"blank", " \n\t ", true, none, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh alerts and a fresh ClipActions for each case keep queued answers and request
        // counts from leaking between cases. Only the terminal hook is set, since no other hook is
        // reached.
        SimAlerts caseAlerts;
        ClipActions::Hooks hooks;
        hooks.runInTerminal = [this](const std::string& command, bool run) {
            terminalRuns.push_back({command, run});
        };
        ClipActions caseActions(ClipActions::Ports{workspace, caseAlerts, monitors, bases}, hooks);
        terminalRuns.clear();
        // Answers are button returns. The first button is Cancel and the second is Run in
        // terminal, matching the button titles checked below. kAlertDismissed is the Escape case.
        if (c.answer == run) caseAlerts.enqueueAnswer(kAlertFirstButtonReturn + 1);
        if (c.answer == cancel) caseAlerts.enqueueAnswer(kAlertFirstButtonReturn);
        if (c.answer == dismiss) caseAlerts.enqueueAnswer(kAlertDismissed);
        auto item = MenuItem::make("row");
        item->setRepresentedObject(c.command);
        caseActions.performMenuAction(
            c.runNow ? MenuAction::runTerminalCommand : MenuAction::openTerminalCommand, *item);

        if (c.starts) {
            EXPECT_EQ(terminalRuns, (std::vector<TerminalRun>{{c.command, c.runNow}}));
        } else {
            EXPECT_TRUE(terminalRuns.empty());
        }
        // A question is expected only for an accepted command that runs at once. Refused commands
        // get exactly one notice instead, and blank or typed commands get no alert.
        const bool asked = c.runNow && !c.refused && c.answer != none;
        ASSERT_EQ(caseAlerts.requests().size(), (asked || c.refused) ? 1u : 0u);
        if (asked) {
            const AlertRequest& request = caseAlerts.requests().front();
            EXPECT_EQ(request.messageText, "Run this command in a terminal?");
            // The command as it will run: trimmed, otherwise exactly as given.
            const std::string shown = c.command.substr(c.command.find_first_not_of(" \n"));
            const std::string exact = shown.substr(0, shown.find_last_not_of(" \n") + 1);
            EXPECT_TRUE(request.informativeText.ends_with("\n\n" + exact)) << request.informativeText;
            EXPECT_EQ(request.buttons, (Strings{"Cancel", "Run in terminal"}));
        }
        if (c.refused) {
            EXPECT_EQ(caseAlerts.requests().front().messageText, "This command was not started");
            EXPECT_EQ(caseAlerts.requests().front().buttons, Strings{"OK"});
        }
    }
}

TEST_F(ClipActionsTest, TheConfirmationShowsALongCommandWhole) {
    std::string command = "echo";
    while (command.size() < 300) command += " word-" + std::to_string(command.size());
    alerts.enqueueAnswer(kAlertFirstButtonReturn + 1);
    send(MenuAction::runTerminalCommand, command);
    ASSERT_EQ(alerts.requests().size(), 1u);
    // The whole command must appear in the question, not a shortened form, and the confirmed run
    // receives the same string.
    EXPECT_NE(alerts.requests().front().informativeText.find(command), std::string::npos);
    EXPECT_EQ(terminalRuns, (std::vector<TerminalRun>{{command, true}}));
}

TEST_F(ClipActionsTest, PastingAContextValue) {
    struct Case {
        const char* what;
        std::any object;
        std::uint64_t modifiers;
        std::vector<Paste> pasted;
        Strings selected;
    };
    // Plain strings and context paste payloads both paste their text. A payload's layout is
    // selected before the paste, and holding Control sets the edit flag. keepClipboard is false in
    // every case. Empty text, an empty payload (whose layout is then not selected), no object and
    // an object of another type do nothing.
    const std::vector<Case> cases = {
        {"plain text", std::string("example.com"), 0, {{"example.com", false, false}}, {}},
        {"payload without layout", contextPasteObject("v2", std::nullopt), 0, {{"v2", false, false}}, {}},
        {"payload with layout", contextPasteObject("ghbdtn", "ru"), 0, {{"ghbdtn", false, false}}, {"ru"}},
        {"Control held edits first", std::string("42"), ModifierFlag::Control, {{"42", true, false}}, {}},
        {"Control held, layout still switched first",
         contextPasteObject("x", "de"),
         ModifierFlag::Control,
         {{"x", true, false}},
         {"de"}},
        {"empty text", std::string(), 0, {}, {}},
        {"empty payload naming a layout", contextPasteObject("", "ru"), 0, {}, {}},
        {"no object", std::any(), 0, {}, {}},
        {"another object", std::any(7), 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pastes.clear();
        selectedLayouts.clear();
        // The modifier state is read from the event monitors when the action runs, so it is set
        // before each send.
        monitors.setModifierFlags(c.modifiers);
        send(MenuAction::pasteContextValue, c.object);
        EXPECT_EQ(pastes, c.pasted);
        EXPECT_EQ(selectedLayouts, c.selected);
    }
}

}  // namespace
}  // namespace corvane
