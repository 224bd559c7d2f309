// The context rows of an action submenu, read back from the menu model row by row.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "actions/context_action_rows.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_user_defaults.h"
#include "smartfolders/sensitive_masking.h"

namespace corvane {
namespace {

using Rows = std::vector<std::string>;

// Copies of the three shipped selector sets: recent clips, root snippets and group snippets.
const ContextActionSelectors kRecentSelectors = kRecentClipContextActions;
const ContextActionSelectors kRootSelectors = kRootSnippetContextActions;
const ContextActionSelectors kGroupSelectors = kGroupSnippetContextActions;

// The four actions are given by kind: all four in their places builds a set; two swapped, one left out
// or bare actions by position do not compile.
template <class... Actions>
concept MakeSelectors = requires(Actions... actions) {
    // Satisfied exactly when brace-initialising ContextActionSelectors from these argument types
    // compiles, so the assertions below run at build time.
    ContextActionSelectors{actions...};
};
static_assert(
    MakeSelectors<OpenURLAction, CallPhoneNumberAction, OpenJiraIssueAction, OpenPullRequestAction>);
static_assert(
    !MakeSelectors<CallPhoneNumberAction, OpenURLAction, OpenJiraIssueAction, OpenPullRequestAction>);
static_assert(
    !MakeSelectors<OpenURLAction, CallPhoneNumberAction, OpenPullRequestAction, OpenJiraIssueAction>);
static_assert(!MakeSelectors<OpenURLAction, CallPhoneNumberAction, OpenJiraIssueAction>);
static_assert(!MakeSelectors<MenuAction, MenuAction, MenuAction, MenuAction>);

// "---" for a separator, "# title" for a disabled header, else "title | action | object | symbol".
Rows describe(const Menu& menu) {
    Rows rows;
    for (const auto& item : menu.items()) {
        // Besides flattening the menu, this checks each row's style. Headers carry no action and
        // no image. Action rows carry an 18-by-18 template image, no key equivalent and no
        // tooltip.
        if (item->isSeparatorItem()) {
            rows.push_back("---");
        } else if (!item->isEnabled()) {
            EXPECT_FALSE(item->action()) << item->title();
            EXPECT_TRUE(item->image().assetName.empty()) << item->title();
            rows.push_back("# " + item->title());
        } else {
            EXPECT_TRUE(item->image().isTemplate) << item->title();
            EXPECT_EQ(item->image().pointWidth, 18) << item->title();
            EXPECT_EQ(item->image().pointHeight, 18) << item->title();
            EXPECT_TRUE(item->keyEquivalent().empty());
            EXPECT_FALSE(item->toolTip());
            rows.push_back(item->title() + " | " + std::string(menuActionName(*item->action())) + " | " +
                           item->representedString().value_or("<none>") + " | " + item->image().assetName);
        }
    }
    return rows;
}

// The masking callback reads the fixture's masking flag each time it is called, so a test can
// switch masking on before building rows.
class ContextRows : public ::testing::Test {
  protected:
    ContextRows()
        : bases(defaults, application, [] {}), rows(cache, bases, {[this] { return masking; }, nullptr}) {}

    // Builds into a fresh, empty menu and checks that the return value is true exactly when at
    // least one item was added.
    Rows build(const std::string& text, const ContextActionSelectors& selectors = kRecentSelectors,
               const std::string& id = "ID", bool* added = nullptr) {
        auto menu = Menu::make();
        const bool result = rows.appendContextActions(text, id, *menu, selectors);
        if (added) *added = result;
        EXPECT_EQ(result, menu->numberOfItems() > 0);
        return describe(*menu);
    }

    SimUserDefaults defaults;
    SimApplication application;
    TrackerBaseURLs bases;
    TextAnalysisCache cache;
    bool masking = false;
    ContextActionRows rows;
};

TEST_F(ContextRows, GroupsAndItemsOfEachKindOfText) {
    bases.saveTicketTrackerBaseURLs({"https://jira.example.com"});
    struct Case {
        std::string text;
        Rows expected;
    };
    const std::string longValue = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40 characters
    // The cases cover the following. A terminal command is trimmed. A ticket key is placed under
    // the saved base. An uppercase mailto scheme is recognised, and its address becomes the last
    // path segment. Empty query parameters such as channel= get no row. The ftp link keeps only
    // its paste rows. A dotted name gets part rows with no header. Phone digits include the
    // country code 1, while the local number drops it. Without a base, a pull request offers only
    // its number. A 40-character value is shown as its first 19 and last 12 characters joined by
    // an ellipsis, but the full value is pasted.
    const std::vector<Case> cases = {
        {"just words", {}},
        {"  git status\n",
         {"---", "# Terminal commands", "Run in terminal | runTerminalCommand | git status | play.fill",
          "Open in terminal | openTerminalCommand | git status | terminal"}},
        {"ABC-12 https://example.com",
         {"---", "# Tickets",
          "Open issue https://jira.example.com/browse/ABC-12 | openRecentJiraIssue | ID | ticket",
          "Paste issue link https://jira.example.com/browse/ABC-12 | pasteContextValue | "
          "https://jira.example.com/browse/ABC-12 | doc.on.clipboard",
          "Paste issue key ABC-12 | pasteContextValue | ABC-12 | ticket", "---", "# Links",
          "Open in browser | openRecentURL | ID | link",
          "Paste domain example.com | pasteContextValue | example.com | network"}},
        {"write to MAILTO:someone@example.org",
         {"---", "# Emails", "Compose email | openRecentURL | ID | envelope",
          "Paste last path segment someone@example.org | pasteContextValue | someone@example.org | "
          "doc.on.clipboard"}},
        {"https://example.com/releases/v2?build=42&channel=&beta=yes",
         {"---", "# Links", "Open in browser | openRecentURL | ID | link",
          "Paste domain example.com | pasteContextValue | example.com | network",
          "Paste last path segment v2 | pasteContextValue | v2 | doc.on.clipboard",
          "Paste parameter build: 42 | pasteContextValue | 42 | slider.horizontal.3",
          "Paste parameter beta: yes | pasteContextValue | yes | slider.horizontal.3"}},
        // Only web and mail links are opened; the rows that paste a piece of any link stay.
        {"ftp://files.example.com/pub/notes.txt",
         {"---", "# Links",
          "Paste domain files.example.com | pasteContextValue | files.example.com | network",
          "Paste last path segment notes.txt | pasteContextValue | notes.txt | doc.on.clipboard"}},
        {"see alpha.beta.gamma_x for it",
         {"---", "Paste part 1: alpha | pasteContextValue | alpha | ellipsis.circle",
          "Paste part 2: beta | pasteContextValue | beta | ellipsis.circle",
          "Paste part 3: gamma_x | pasteContextValue | gamma_x | ellipsis.circle"}},
        {"4111 1111 1111 1111",
         {"---", "# Cards",
          "Paste card digits 4111111111111111 | pasteContextValue | 4111111111111111 | number.square",
          "Paste card number in groups 4111-1111-1111-1111 | pasteContextValue | 4111-1111-1111-1111 | "
          "creditcard"}},
        {"call 415-555-0100",
         {"---", "# Phones", "Call number | callRecentPhoneNumber | ID | phone.fill",
          "Paste phone number 415-555-0100 | pasteContextValue | 415-555-0100 | phone",
          "Paste phone digits 4155550100 | pasteContextValue | 4155550100 | number",
          "Paste local number 4155550100 | pasteContextValue | 4155550100 | phone.connection"}},
        {"call +1 415 555 0100",
         {"---", "# Phones", "Call number | callRecentPhoneNumber | ID | phone.fill",
          "Paste phone number +1 415 555 0100 | pasteContextValue | +1 415 555 0100 | phone",
          "Paste phone digits 14155550100 | pasteContextValue | 14155550100 | number",
          "Paste country code +1 | pasteContextValue | +1 | flag",
          "Paste local number 4155550100 | pasteContextValue | 4155550100 | phone.connection"}},
        {"see pr 42",
         {"---", "# Pull requests", "Paste number 42 | pasteContextValue | 42 | arrow.triangle.branch"}},
        {"https://example.com/?v=" + longValue,
         {"---", "# Links", "Open in browser | openRecentURL | ID | link",
          "Paste domain example.com | pasteContextValue | example.com | network",
          "Paste parameter v: abcdefghijklmnopqrs…23456789ABCD | pasteContextValue | " + longValue +
              " | slider.horizontal.3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bool added = false;
        EXPECT_EQ(build(c.text, kRecentSelectors, "ID", &added), c.expected);
        EXPECT_EQ(added, !c.expected.empty());
    }
}

// A false return leaves the menu untouched. A true return appends a separator after the existing
// item before the new rows.
TEST_F(ContextRows, ExistingItemsStayAndTheLeadingSeparatorFollowsThem) {
    auto menu = Menu::make();
    menu->addItem(MenuItem::make("Paste"));
    EXPECT_FALSE(rows.appendContextActions("nothing here", "ID", *menu, kRecentSelectors));
    EXPECT_EQ(menu->numberOfItems(), 1u);
    EXPECT_TRUE(rows.appendContextActions("git status", "ID", *menu, kRecentSelectors));
    EXPECT_EQ(menu->itemAt(0)->title(), "Paste");
    EXPECT_TRUE(menu->itemAt(1)->isSeparatorItem());
}

// The link carries 30 parameters, p1 to p30, yet only p1 to p20 get rows, and p20 comes last.
TEST_F(ContextRows, QueryAndDottedNameRowsAreCappedAtTwenty) {
    std::string link = "https://example.com/search?";
    for (int i = 1; i <= 30; ++i) link += (i > 1 ? "&p" : "p") + std::to_string(i) + "=v" + std::to_string(i);
    Rows built = build(link);
    const auto queryRows = std::count_if(built.begin(), built.end(), [](const std::string& row) {
        return row.find("slider") != std::string::npos;
    });
    EXPECT_EQ(queryRows, 20);
    EXPECT_EQ(built.back(), "Paste parameter p20: v20 | pasteContextValue | v20 | slider.horizontal.3");

    std::string dotted = "w1";
    // w1 plus w2_ through w25_ make 25 parts. They produce a separator and 20 part rows with no
    // header, which is 21 rows in all.
    for (int i = 2; i <= 25; ++i) dotted += ".w" + std::to_string(i) + "_";
    built = build("name " + dotted);
    ASSERT_EQ(built.size(), 21u);
    EXPECT_EQ(built.back(), "Paste part 20: w20_ | pasteContextValue | w20_ | ellipsis.circle");
}

TEST_F(ContextRows, MaskingHidesShownValuesAndLinkTokensButPastesFullValues) {
    masking = true;
    bases.savePullRequestBaseURLs({"https://git.example.com/acme/app"});
    const std::string link = "https://git.example.com/acme/app/pull/9?token=s3cr3tvalue";
    // Rows 0 and 1 are the separator and the header. The pull-request rows show the masked link
    // but carry the full link as their represented object.
    const Rows built = build(link);
    const std::string maskedLink = maskSensitiveData(link);
    ASSERT_NE(maskedLink, link);
    EXPECT_EQ(built.at(2),
              "Open pull request " + maskedLink + " | openRecentPullRequest | ID | arrow.up.right.square");
    EXPECT_EQ(built.at(3), "Paste pull request link " + maskedLink + " | pasteContextValue | " + link +
                               " | doc.on.clipboard");
    EXPECT_EQ(built.at(4), "Paste number 9 | pasteContextValue | 9 | arrow.triangle.branch");
    // The value of a secret-bearing parameter is masked as it is in the link.
    EXPECT_EQ(
        built.back(),
        "Paste parameter token: \u2022\u2022\u2022 | pasteContextValue | s3cr3tvalue | slider.horizontal.3");

    const Rows phone = build("call +1 415 555 0100");
    EXPECT_EQ(phone.at(3), "Paste phone number " + maskSensitiveData("+1 415 555 0100") +
                               " | pasteContextValue | +1 415 555 0100 | phone");
    // The shown phone number must contain a bullet, while the country code row is left unmasked.
    EXPECT_NE(phone.at(3).find("\u2022"), std::string::npos);
    EXPECT_EQ(phone.at(5), "Paste country code +1 | pasteContextValue | +1 | flag");

    const Rows card = build("4111 1111 1111 1111");
    EXPECT_EQ(card.at(2), "Paste card digits " + maskSensitiveData("4111111111111111") +
                              " | pasteContextValue | 4111111111111111 | number.square");
}

TEST_F(ContextRows, EachOwnerSendsItsOwnActionsWithItsIdentifier) {
    bases.saveTicketTrackerBaseURLs({"https://jira.example.com"});
    bases.savePullRequestBaseURLs({"https://github.com/acme/app"});
    // One text holds a ticket key, a pull-request number, a link and a phone number. The saved
    // bases let each of them get an open row alongside the paste rows.
    const std::string text = "ABC-1 PR 5 https://example.com call +1 415 555 0100";
    struct Case {
        ContextActionSelectors selectors;
        std::string id;
        std::vector<std::string> actions;  // issue, pull request, link, call
    };
    const std::vector<Case> cases = {
        {kRecentSelectors,
         "C1",
         {"openRecentJiraIssue", "openRecentPullRequest", "openRecentURL", "callRecentPhoneNumber"}},
        {kRootSelectors,
         "S1",
         {"openRootSnippetJiraIssue", "openRootSnippetPullRequest", "openRootSnippetURL",
          "callRootSnippetPhoneNumber"}},
        {kGroupSelectors,
         "G1|S1",
         {"openGroupSnippetJiraIssue", "openGroupSnippetPullRequest", "openGroupSnippetURL",
          "callGroupSnippetPhoneNumber"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<std::string> seen;
        for (const std::string& row : build(text, c.selectors, c.id)) {
            // Only rows whose represented object is the owner's identifier are kept. Paste rows
            // carry values instead, so they drop out, leaving the owner-specific actions in menu
            // order.
            if (row.find(" | " + c.id + " | ") == std::string::npos) continue;
            // Cuts out the text between the first separator and the identifier's separator, which
            // is the action name.
            seen.push_back(row.substr(row.find(" | ") + 3, row.find(" | " + c.id) - row.find(" | ") - 3));
        }
        EXPECT_EQ(seen, c.actions);
    }
}

}  // namespace
}  // namespace corvane
