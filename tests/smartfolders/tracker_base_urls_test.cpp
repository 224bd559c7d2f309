#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "base/json_fields.h"
#include "base/log.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_user_defaults.h"
#include "smartfolders/tracker_base_urls.h"

namespace corvane {
namespace {

using Strings = std::vector<std::string>;

// Members initialise in declaration order, so defaults, application and menuRebuilds exist before
// bases is built from them; moving bases above them would hand its constructor unbuilt objects.
class TrackerBases : public ::testing::Test {
  protected:
    // The callback captures this and only counts, so a test can check how many saves rebuilt the
    // menu.
    TrackerBases() : bases(defaults, application, [this] { ++menuRebuilds; }) {}

    void store(const char* key, std::string_view json) { defaults.set(key, bytesFromString(json)); }
    // An absent key returns the marker "<absent>" so it cannot be confused with a saved empty
    // array; decodeJson is dereferenced unchecked, so the stored bytes are expected to be valid
    // JSON.
    Strings stored(const char* key) const {
        const auto data = defaults.optionalData(key);
        if (!data) return {"<absent>"};
        return fromJsonValue<Strings>(*decodeJson(stringFromBytes(*data)));
    }

    SimUserDefaults defaults;
    SimApplication application;
    int menuRebuilds = 0;
    TrackerBaseURLs bases;
};

TEST_F(TrackerBases, SavingNormalisesDropsInvalidEntriesAndRebuildsTheMenu) {
    bases.saveTicketTrackerBaseURLs(
        {" jira.example.com ", "http://tracker.example.org/base", "   ", "https://", "jira.example.com"});
    EXPECT_EQ(
        stored(TrackerBaseURLs::kTicketTrackerBaseURLsKey),
        (Strings{"https://jira.example.com", "http://tracker.example.org/base", "https://jira.example.com"}));
    EXPECT_EQ(menuRebuilds, 1);

    // The getter returns the same normalised list that was stored, and this second save is the
    // second rebuild.
    bases.savePullRequestBaseURLs({"github.com/org/repo"});
    EXPECT_EQ(stored(TrackerBaseURLs::kPullRequestBaseURLsKey), (Strings{"https://github.com/org/repo"}));
    EXPECT_EQ(bases.pullRequestBaseURLStrings(), (Strings{"https://github.com/org/repo"}));
    EXPECT_EQ(menuRebuilds, 2);
}

// Of four entries only the two scheme-only ones are logged; the whitespace row is dropped
// silently, so exactly two lines appear, each naming the list's key and quoting the entry.
TEST_F(TrackerBases, AnEntryLeftOutIsLoggedWithWhyAndAnEmptyRowIsNot) {
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    bases.savePullRequestBaseURLs({"https://", "  ", "github.com/org/repo", "http://"});
    // The sink is cleared before any assertion can return early, so the lambda holding a reference
    // to logged never outlives it.
    setLogSink(nullptr);
    EXPECT_EQ(stored(TrackerBaseURLs::kPullRequestBaseURLsKey), (Strings{"https://github.com/org/repo"}));
    ASSERT_EQ(logged.size(), 2u);
    for (const std::string entry : {"\"https://\"", "\"http://\""}) {
        const auto line = std::find_if(logged.begin(), logged.end(), [&](const std::string& l) {
            return l.find(entry) != std::string::npos;
        });
        ASSERT_NE(line, logged.end()) << entry;
        EXPECT_NE(line->find("pullRequestBaseURLs"), std::string::npos) << *line;
        EXPECT_NE(line->find("not a base URL"), std::string::npos) << *line;
    }
}

// The list is saved again as the user finishes other rows: a row left out is said when it comes, not at
// each save while it stays; one removed and typed again is new again.
TEST_F(TrackerBases, AnEntryLeftOutIsLoggedOnceWhileTheListKeepsIt) {
    std::vector<std::string> logged;
    setLogSink([&](LogStream, std::string_view line) { logged.emplace_back(line); });
    // Trace: save 1 logs "not a url" (1 line); save 2 keeps it (still 1); save 3 holds it twice,
    // once padded, and trimming makes both the same known entry (still 1); save 4 drops it; save 5
    // brings it back and it is logged again (2).
    const struct {
        Strings saved;
        std::size_t linesAfter;
    } saves[] = {
        {{"not a url"}, 1},
        {{"not a url", "jira.example.com"}, 1},
        {{" not a url ", "jira.example.com", "not a url"}, 1},
        {{"jira.example.com"}, 1},
        {{"jira.example.com", "not a url"}, 2},
    };
    for (const auto& save : saves) {
        bases.saveTicketTrackerBaseURLs(save.saved);
        EXPECT_EQ(logged.size(), save.linesAfter) << ::testing::PrintToString(save.saved);
    }
    // The other list keeps its own account.
    bases.savePullRequestBaseURLs({"not a url"});
    setLogSink(nullptr);
    EXPECT_EQ(logged.size(), 3u);
    // The refused entry is never stored; only the normalised valid base is.
    EXPECT_EQ(stored(TrackerBaseURLs::kTicketTrackerBaseURLsKey), Strings{"https://jira.example.com"});
}

// An empty saved array counts as no list, so the environment variable gives the base; once the
// legacy key is set it wins over the environment.
TEST_F(TrackerBases, AnEmptyStoredListFallsBackToTheOldKeyThenTheEnvironment) {
    application.setEnvironment(TrackerBaseURLs::kJiraBaseURLEnvironmentVariable, "env.example.com");
    bases.saveTicketTrackerBaseURLs({});
    EXPECT_EQ(stored(TrackerBaseURLs::kTicketTrackerBaseURLsKey), Strings{});
    EXPECT_EQ(bases.ticketTrackerBaseURLStrings(), (Strings{"https://env.example.com"}));

    defaults.set(TrackerBaseURLs::kLegacyJiraBaseURLKey, "legacy.example.com");
    EXPECT_EQ(bases.ticketTrackerBaseURLStrings(), (Strings{"https://legacy.example.com"}));

    // A legacy value that does not normalise gives no base, and the environment is not consulted.
    defaults.set(TrackerBaseURLs::kLegacyJiraBaseURLKey, "");
    EXPECT_EQ(bases.ticketTrackerBaseURLStrings(), Strings{});
}

// Each payload (not JSON, an object, an array with a number, an array whose only text is blank)
// makes the stored list read as absent, so every read falls through to the legacy key.
TEST_F(TrackerBases, StoredDataThatIsNoArrayOfTextsReadsAsAbsent) {
    defaults.set(TrackerBaseURLs::kLegacyJiraBaseURLKey, "legacy.example.com");
    for (std::string_view json : {"not json", "{\"a\": 1}", "[\"jira.example.com\", 3]", "[\"   \"]"}) {
        store(TrackerBaseURLs::kTicketTrackerBaseURLsKey, json);
        EXPECT_EQ(bases.ticketTrackerBaseURLStrings(), (Strings{"https://legacy.example.com"})) << json;
    }
    // The pull-request list has no legacy value here, so a malformed list leaves no bases and no
    // preferred base.
    store(TrackerBaseURLs::kPullRequestBaseURLsKey, "[\"github.com\", 7]");
    EXPECT_EQ(bases.pullRequestBaseURLs().size(), 0u);
    EXPECT_FALSE(bases.preferredPullRequestBaseURL("https://github.com/x/y/pull/1").has_value());
}

TEST_F(TrackerBases, AnEffectiveFallbackIsSavedUnderTheNewKey) {
    defaults.set(TrackerBaseURLs::kLegacyJiraBaseURLKey, "legacy.example.com");
    // Saving what the getter returns writes the legacy fallback under the new key, already
    // normalised.
    bases.saveTicketTrackerBaseURLs(bases.ticketTrackerBaseURLStrings());
    EXPECT_EQ(stored(TrackerBaseURLs::kTicketTrackerBaseURLsKey), (Strings{"https://legacy.example.com"}));
}

TEST_F(TrackerBases, ThePreferredBaseFollowsTheLinksHost) {
    // Nothing is saved, no legacy key or environment value is set, so there is no base to prefer.
    EXPECT_FALSE(bases.preferredTicketTrackerBaseURL("https://jira.example.com/browse/A-1").has_value());
    bases.saveTicketTrackerBaseURLs({"first.example.org", "example.com", "sub.team.example.net"});
    const struct {
        std::optional<std::string_view> text;
        const char* base;
    } cases[] = {
        {"https://jira.example.com/browse/A-1", "https://example.com"},  // on a subdomain of the base
        {"https://EXAMPLE.com/x", "https://example.com"},                // hosts compare without case
        {"see team.example.net/x", "https://sub.team.example.net"},      // the base on a subdomain of it
        {"https://unrelated.test/x", "https://first.example.org"},
        {"no link", "https://first.example.org"},
        {std::nullopt, "https://first.example.org"},
        {"https://notexample.com/x", "https://first.example.org"},  // no dot boundary, no match
    };
    // The result is dereferenced unchecked: once a list is saved a base always comes back, the
    // first entry when no host matches or the text is absent.
    for (const auto& c : cases)
        EXPECT_EQ(bases.preferredTicketTrackerBaseURL(c.text)->absoluteString(), c.base)
            << c.text.value_or("-");
}

}  // namespace
}  // namespace corvane
