/*
 * Tests SmartPluginRegistry::shared(). Its type plugins follow kAllClipboardAutoTags order with
 * ids of "type." plus the raw tag value, and its folder plugins are keyed by the kind each
 * reports. The tests also check which folders a tag set falls into. detectTags takes a
 * SmartDetectionUtilities, a struct of callbacks. countingUtilities fills each callback with a
 * counter so a test can see which checks ran and how often, while the shared table is run through
 * utilities built from each text with forText.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/text.h"
#include "smartfolders/smart_plugin_registry.h"
#include "tagging_cases.h"

namespace corvane {
namespace {

using T = ClipboardAutoTag;
using K = SmartFolderKind;

TEST(SmartPluginRegistry, HasOneTypePluginPerTagInDeclarationOrder) {
    const auto& plugins = SmartPluginRegistry::shared().typePlugins();
    ASSERT_EQ(plugins.size(), kAllClipboardAutoTags.size());
    for (std::size_t i = 0; i < plugins.size(); ++i) {
        EXPECT_EQ(plugins[i]->tag(), kAllClipboardAutoTags[i]);
        EXPECT_EQ(plugins[i]->id(), "type." + std::string(rawValue(kAllClipboardAutoTags[i])));
    }
    // The loop ties index 3 to the fourth declared tag, so this pins that tag to pullRequest.
    EXPECT_EQ(plugins[3]->id(), "type.pullRequest");
}

TEST(SmartPluginRegistry, HasOneFolderPluginPerKindKeyedByItsOwnFolder) {
    const auto& folders = SmartPluginRegistry::shared().folderPluginsByFolder();
    ASSERT_EQ(folders.size(), kAllSmartFolderKinds.size());
    for (auto kind : kAllSmartFolderKinds) {
        ASSERT_TRUE(folders.count(kind)) << rawValue(kind);
        EXPECT_EQ(folders.at(kind)->folder(), kind);
        EXPECT_EQ(folders.at(kind)->id(), "folder." + std::string(rawValue(kind)));
    }
}

TEST(SmartPluginRegistry, FolderMembershipFollowsTheTagSet) {
    // Overlapping tags resolve to one folder: screenshot with image gives only screenshots, and
    // jiraIssue or json alone still give tickets or code. Multiline or no tag gives no folder.
    const struct {
        AutoTagSet tags;
        std::set<K> folders;
    } cases[] = {
        {{T::screenshot, T::image}, {K::screenshots}},
        {{T::image}, {K::images}},
        {{T::ticket, T::jiraIssue}, {K::tickets}},
        {{T::jiraIssue}, {K::tickets}},
        {{T::ticket, T::url}, {K::tickets, K::links}},
        {{T::pullRequest}, {K::pullRequests}},
        {{T::json, T::code}, {K::code}},
        {{T::json}, {K::code}},
        {{T::terminalCommand}, {K::terminalCommands}},
        {{T::card}, {K::cards}},
        {{T::color}, {K::colors}},
        {{T::name}, {K::names}},
        {{T::email}, {K::emails}},
        {{T::phone}, {K::phones}},
        {{T::date}, {K::dates}},
        {{T::address}, {K::addresses}},
        {{T::uuid}, {K::uuids}},
        {{T::iban}, {K::ibans}},
        {{T::ip}, {K::ipAddresses}},
        {{T::multiline}, {}},
        {{}, {}},
    };
    const auto& registry = SmartPluginRegistry::shared();
    for (const auto& c : cases) {
        std::set<K> folders;
        // Every kind is asked, so a tag that also opened an unexpected folder fails the
        // comparison.
        for (auto kind : kAllSmartFolderKinds)
            if (registry.folderMatches(kind, c.tags)) folders.insert(kind);
        std::string written;
        for (auto tag : c.tags) written += std::string(rawValue(tag)) + " ";
        EXPECT_EQ(folders, c.folders) << written;
    }
}

// Utilities whose every answer is `answer` and whose calls are counted by field.
SmartDetectionUtilities countingUtilities(bool single, bool answer, std::map<std::string, int>& calls) {
    // The counters hold `calls` by reference, so the returned utilities must not be called after
    // that map is gone.
    auto counted = [&calls, answer](const char* name) {
        return [&calls, answer, name] {
            ++calls[name];
            return answer;
        };
    };
    SmartDetectionUtilities u;
    // This callback answers `single` rather than `answer`, which lets a test tell texts that are
    // one value from those that are not.
    u.isLikelySingleValue = [&calls, single] {
        ++calls["isLikelySingleValue"];
        return single;
    };
    u.containsDetectedDataTag = [&calls, answer](ClipboardAutoTag) {
        ++calls["containsDetectedDataTag"];
        return answer;
    };
    u.hasJiraIssueKey = counted("hasJiraIssueKey");
    u.looksLikePullRequestReference = counted("looksLikePullRequestReference");
    u.looksLikeIssueTrackerURL = counted("looksLikeIssueTrackerURL");
    u.looksLikePersonName = counted("looksLikePersonName");
    u.hasIBANCandidate = counted("hasIBANCandidate");
    u.hasIPv4Candidate = counted("hasIPv4Candidate");
    u.hasUUIDOutsideLinks = counted("hasUUIDOutsideLinks");
    u.hasValidCardNumber = counted("hasValidCardNumber");
    u.isJSON = counted("isJSON");
    u.looksLikeCode = counted("looksLikeCode");
    u.hasColorValue = counted("hasColorValue");
    u.isMultiline = counted("isMultiline");
    u.looksLikeTerminalCommand = counted("looksLikeTerminalCommand");
    return u;
}

TEST(SmartPluginRegistry, NothingCostlyRunsForATextThatIsNoSingleValue) {
    std::map<std::string, int> calls;
    const auto tags = SmartPluginRegistry::shared().detectTags("x", countingUtilities(false, true, calls));
    EXPECT_EQ(tags, (AutoTagSet{T::name, T::json, T::code, T::multiline, T::terminalCommand}));
    // isLikelySingleValue is asked 13 times. Only the five checks that still ran are counted, once
    // each, and containsDetectedDataTag and the other costly checks never appear.
    EXPECT_EQ(calls, (std::map<std::string, int>{{"isLikelySingleValue", 13},
                                                 {"looksLikePersonName", 1},
                                                 {"isJSON", 1},
                                                 {"looksLikeCode", 1},
                                                 {"isMultiline", 1},
                                                 {"looksLikeTerminalCommand", 1}}));
}

TEST(SmartPluginRegistry, EveryPluginRunsAndATextMayCarryManyTags) {
    std::map<std::string, int> calls;
    const auto tags = SmartPluginRegistry::shared().detectTags("x", countingUtilities(true, true, calls));
    AutoTagSet expected(kAllClipboardAutoTags.begin(), kAllClipboardAutoTags.end());
    // Even with every check answering true, detectTags gives neither screenshot nor image for a
    // text.
    expected.erase(T::screenshot);
    expected.erase(T::image);
    expected.erase(T::phone);  // a valid card number keeps a text out of the phones
    EXPECT_EQ(tags, expected);
}

TEST(SmartPluginRegistry, TagsEveryTextOfTheTable) {
    const auto& registry = SmartPluginRegistry::shared();
    for (const auto& c : testing::taggingCases()) {
        // Texts such as "  ls -la\n" are trimmed before detection. The raw tag names are read into
        // an AutoTagSet, so the comparison ignores their order.
        const std::string text = trimmed(c.text);
        AutoTagSet expected;
        for (const auto& raw : c.tags) expected.insert(*clipboardAutoTagFromRaw(raw));
        EXPECT_EQ(registry.detectTags(text, SmartDetectionUtilities::forText(text)), expected) << c.text;
    }
}

TEST(SmartDetectionUtilities, AnswerFromTheTextTheyWereBuiltFor) {
    // One URL counts as a single value and carries the url data tag but not the email tag.
    const auto single =
        SmartDetectionUtilities::forText("https://example.com/items/123e4567-e89b-12d3-a456-426614174000");
    EXPECT_TRUE(single.isLikelySingleValue());
    EXPECT_TRUE(single.containsDetectedDataTag(T::url));
    EXPECT_FALSE(single.containsDetectedDataTag(T::email));
    EXPECT_FALSE(single.hasUUIDOutsideLinks());  // the UUID lies inside the link
    EXPECT_FALSE(single.isMultiline());

    // A text of several lines is no single value, yet its parts are still found: the e-mail, a
    // card number accepted by hasValidCardNumber and the key PROJ-9.
    const auto lines = SmartDetectionUtilities::forText("a@example.com\n4111 1111 1111 1111 PROJ-9");
    EXPECT_FALSE(lines.isLikelySingleValue());
    EXPECT_TRUE(lines.containsDetectedDataTag(T::email));
    EXPECT_TRUE(lines.hasValidCardNumber());
    EXPECT_TRUE(lines.hasJiraIssueKey());
    EXPECT_TRUE(lines.isMultiline());
}

}  // namespace
}  // namespace corvane
