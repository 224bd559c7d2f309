#include <gtest/gtest.h>

#include <string>

#include "smartfolders/issue_references.h"
#include "smartfolders/issue_tracker_url.h"

namespace corvane {
namespace {

TEST(IssueKey, FindsTheFirstKeyInCapitals) {
    const struct {
        const char* text;
        std::optional<std::string> key;
    } cases[] = {
        {"PROJ-123", "PROJ-123"},
        {"please look at proj-42 and ABC-7", "PROJ-42"},
        {"A-12", std::nullopt},              // a one-letter project part
        {"ABCDEFGHIJK-12", std::nullopt},    // eleven characters
        {"ABCDEFGHIJ-12", "ABCDEFGHIJ-12"},  // ten characters
        {"PROJ-123456789", std::nullopt},    // nine digits
        {"1PROJ-12", std::nullopt},          // glued to a preceding digit
        {"xPROJ-12", "XPROJ-12"},            // a preceding letter joins the project part
        {"UTF-8", "UTF-8"},
        {"call 555-1234 about abc-12", "ABC-12"},
        {"ABCDEFGHIJKLMNOP-12 then AB-3", "AB-3"},  // a part too long is skipped, the next key found
        {"PROJ-12a, PROJ-13", "PROJ-13"},           // no word boundary after the first number
        {"(stra\u00DFe-1)", "STRASSE-1"},           // the key of the upper-cased text
        {"no key here", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(extractJiraIssueKey(c.text), c.key) << c.text;
}

TEST(PullRequestNumber, ReadsPullAndMergeRequestPaths) {
    const struct {
        const char* url;
        std::optional<std::string> number;
    } cases[] = {
        {"https://github.com/org/repo/pull/17", "17"},
        {"https://github.com/org/repo/pull/17/files", "17"},
        {"https://gitlab.com/group/repo/-/merge_requests/88", "88"},
        {"https://example.com/org/repo/PULL/5", "5"},
        {"https://github.com/org/repo/pulls/17", std::nullopt},
        {"https://github.com/org/repo/issues/17", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(pullRequestNumberInURLPath(*Url::parse(c.url)), c.number) << c.url;
}

TEST(PullRequestNumber, TakesTheFirstLinkThenAPrOrMrMention) {
    EXPECT_EQ(pullRequestNumber("see https://github.com/org/repo/pull/17 (PR 3)"), "17");
    EXPECT_EQ(pullRequestNumber("PR #42"), "42");
    EXPECT_EQ(pullRequestNumber("mr12"), "12");
    EXPECT_EQ(pullRequestNumber("APR 5"), std::nullopt);  // no word boundary before "PR"
    EXPECT_EQ(pullRequestNumber("MR 12"), "12");
    EXPECT_EQ(pullRequestNumber("pr#7 is merged"), "7");
    EXPECT_EQ(pullRequestNumber("https://example.com/docs then PR 9"), "9");
    EXPECT_EQ(pullRequestNumber("approve the April release"), std::nullopt);
}

TEST(IssueTrackerURL, KnowsTheTrackersByHostAndPath) {
    const struct {
        const char* text;
        bool tracker;
    } cases[] = {
        {"https://jira.example.com/browse/PROJ-12", true},
        {"https://example.com/browse/things", false},  // "/browse/" needs an issue key in the text
        {"https://linear.app/team/issue/ENG-1/title", true},
        {"https://youtrack.example.com/issue/ABC-1", true},
        {"https://example.youtrack.cloud/articles/KB-A-1", true},
        {"https://github.com/org/repo/issues/12", true},
        {"https://github.com/org/repo/pull/12", false},
        {"https://gitlab.com/group/repo/-/issues/3", true},
        {"https://gitlab.com/group/repo/issues/3", false},
        {"https://dev.azure.com/org/project/_workitems/edit/77", true},
        {"https://acme.atlassian.net/jira/software/projects/X/boards/1", true},
        {"https://acme.atlassian.net/browse/things", true},  // on the cloud domain no key is needed
        {"https://notgithub.com/org/repo/issues/1", true},   // plain suffix test, no dot boundary
        {"jane@github.com", false},
        {"no link at all", false},
        {"https://example.com then https://github.com/org/repo/issues/1", false},  // only the first link
    };
    for (const auto& c : cases) EXPECT_EQ(isIssueTrackerURL(c.text), c.tracker) << c.text;
}

}  // namespace
}  // namespace corvane
