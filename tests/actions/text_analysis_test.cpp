// The analysis of a text for its context actions, and the cache that keeps the last 420 analyses.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "actions/text_analysis_cache.h"
#include "actions/text_analysis_snapshot.h"
#include "smartfolders/data_detector_tags.h"
#include "smartfolders/issue_references.h"

namespace corvane {
namespace {

using Strings = std::vector<std::string>;
using Parameters = std::vector<QueryParameter>;

// Each case names only the snapshot fields it is about and checks them on
// computeTextAnalysisSnapshot's result.
TEST(TextAnalysisSnapshot, FieldsOfTheAwkwardCases) {
    struct Case {
        const char* text;
        std::function<void(const TextAnalysisSnapshot&)> check;
    };
    const std::vector<Case> cases = {
        {"4111 1111 1111 1111",
         [](const TextAnalysisSnapshot& s) {
             // Spaces are removed from a card number, and its digit groups are not read as a phone
             // number.
             EXPECT_EQ(s.cardDigits, "4111111111111111");
             EXPECT_EQ(s.phone, std::nullopt);
         }},
        {"call 415-555-0100 today",
         [](const TextAnalysisSnapshot& s) {
             EXPECT_EQ(s.phone, "415-555-0100");
             EXPECT_EQ(s.phoneDigits, "4155550100");
             // A number written without a leading plus has no country code, and its local number
             // is all of its digits.
             EXPECT_EQ(s.phoneCountryCode, std::nullopt);
             EXPECT_EQ(s.phoneLocalNumber, "4155550100");
         }},
        {"call +1 415 555 0100",
         [](const TextAnalysisSnapshot& s) {
             // With "+1" written, the digits keep the 1, but the local number leaves it out.
             EXPECT_EQ(s.phoneDigits, "14155550100");
             EXPECT_EQ(s.phoneCountryCode, "+1");
             EXPECT_EQ(s.phoneLocalNumber, "4155550100");
         }},
        {"office +49 30 901820 12",
         [](const TextAnalysisSnapshot& s) {
             // The two literals join to "493090182012".
             EXPECT_EQ(s.phoneDigits,
                       "4930901820"
                       "12");
             // The split ignores the written groups: "+49 30 …" gives the code "+493" and the
             // local number "090182012", which is 3 + 9 of the 12 digits.
             EXPECT_EQ(s.phoneCountryCode, "+493");
             EXPECT_EQ(s.phoneLocalNumber, "090182012");
         }},
        {"https://example.com/a/b?x=1&empty=&novalue&x=2&y=3",
         [](const TextAnalysisSnapshot& s) {
             ASSERT_TRUE(s.url);
             EXPECT_EQ(s.urlHost, "example.com");
             EXPECT_EQ(s.urlLastSegment, "b");
             // Repeated keys are kept in their order, while "empty=" (no value) and "novalue" (no
             // '=') are dropped.
             EXPECT_EQ(s.urlQueryParameters, (Parameters{{"x", "1"}, {"x", "2"}, {"y", "3"}}));
         }},
        {"https://github.com/acme/app/pull/42 supersedes PR 7",
         [](const TextAnalysisSnapshot& s) { EXPECT_EQ(s.pullRequestID, "42"); }},
        {"see pr#17", [](const TextAnalysisSnapshot& s) { EXPECT_EQ(s.pullRequestID, "17"); }},
        {"https://docs.example.org/read.me and alpha.beta.gamma_x",
         [](const TextAnalysisSnapshot& s) {
             // Only the URL is a link. "read.me" inside it gives no dot parts, so they come from
             // the dotted word outside it.
             EXPECT_EQ(s.linkRanges.size(), 1u);
             EXPECT_EQ(s.dotParts, (Strings{"alpha", "beta", "gamma_x"}));
         }},
        {"https://docs.example.org/read.me only",
         [](const TextAnalysisSnapshot& s) { EXPECT_EQ(s.dotParts, std::nullopt); }},
        {"fixed in abc-123 yesterday",
         [](const TextAnalysisSnapshot& s) { EXPECT_EQ(s.jiraIssueKey, "ABC-123"); }},
        {"  git status\n",
         [](const TextAnalysisSnapshot& s) {
             // Leading blanks and the trailing newline are trimmed from the command, and a command
             // is not taken for a URL.
             EXPECT_EQ(s.terminalCommand, "git status");
             EXPECT_EQ(s.url, std::nullopt);
             EXPECT_TRUE(s.urlQueryParameters.empty());
         }},
        {"", [](const TextAnalysisSnapshot& s) { EXPECT_EQ(s, TextAnalysisSnapshot{}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.check(computeTextAnalysisSnapshot(c.text));
    }
}

// The single pass must agree with each separate detector, including on a broken scheme, an ftp
// link, a link without a scheme, and text with no link.
TEST(TextAnalysisSnapshot, OneLinkPassGivesWhatTheSeparateFunctionsGive) {
    for (const char* text : {"", "no link", "mail a@b.org then https://x.example/pull/3 and PR 9",
                             "pr 4 see www.example.com/-/merge_requests/8", "ftp://h.example/a.b c.d",
                             "https:// broken and example.org/p?q=1"}) {
        SCOPED_TRACE(text);
        const auto snapshot = computeTextAnalysisSnapshot(text);
        EXPECT_EQ(snapshot.url, firstURL(text));
        EXPECT_EQ(snapshot.linkRanges, linkRanges(text));
        EXPECT_EQ(snapshot.pullRequestID, pullRequestNumber(text));
        EXPECT_EQ(snapshot.dotParts, dotParts(text, linkRanges(text)));
    }
}

// The analyser counts its runs, so the test can tell hits from new analyses.
TEST(TextAnalysisCache, ASecondRequestForTheSameTextRunsNoDetector) {
    int runs = 0;
    TextAnalysisCache cache([&](std::string_view text) {
        ++runs;
        return computeTextAnalysisSnapshot(text);
    });
    const auto& first = cache.textAnalysisSnapshot("ABC-1 https://example.com");
    const auto& second = cache.textAnalysisSnapshot("ABC-1 https://example.com");
    EXPECT_EQ(runs, 1);
    // A hit returns a reference to the stored snapshot itself, not to a new copy.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.jiraIssueKey, "ABC-1");
    // Keys are exact texts: another case or surrounding blanks are analysed again.
    cache.textAnalysisSnapshot("abc-1 https://example.com");
    cache.textAnalysisSnapshot(" ABC-1 https://example.com");
    EXPECT_EQ(runs, 3);
    // The order list holds one entry per distinct key, so the three keys give three entries.
    EXPECT_EQ(cache.textAnalysisCacheOrder().size(), 3u);
}

// The analyser records every text it is given, so the test can see which lookups missed.
TEST(TextAnalysisCache, FirstInFirstOutAndALookupDoesNotRenew) {
    std::vector<std::string> analysed;
    TextAnalysisCache cache([&](std::string_view text) {
        analysed.emplace_back(text);
        return TextAnalysisSnapshot{};
    });
    cache.textAnalysisSnapshot("first");
    // Counting "first", this adds exactly kLimit distinct texts, "text 1" to "text kLimit-1",
    // which fills the cache without evicting anything.
    for (std::size_t i = 1; i < TextAnalysisCache::kLimit; ++i) {
        cache.textAnalysisSnapshot("text " + std::to_string(i));
        if (i == 200) cache.textAnalysisSnapshot("first");  // a hit in between changes nothing
    }
    // The hit on "first" partway through ran no analysis: the run count still equals kLimit.
    EXPECT_EQ(analysed.size(), TextAnalysisCache::kLimit);
    EXPECT_EQ(cache.textAnalysisCache().size(), TextAnalysisCache::kLimit);
    // The hit did not move "first" to the back, so it is still the oldest entry.
    EXPECT_EQ(cache.textAnalysisCacheOrder().front(), "first");
    EXPECT_TRUE(cache.textAnalysisCache().contains("first"));

    // The loop stopped at kLimit-1, so this is a new key. It evicts the oldest, "first", and the
    // size stays at kLimit.
    cache.textAnalysisSnapshot("text 420");  // the 421st distinct text drops the first
    EXPECT_EQ(cache.textAnalysisCache().size(), TextAnalysisCache::kLimit);
    EXPECT_EQ(cache.textAnalysisCacheOrder().size(), TextAnalysisCache::kLimit);
    EXPECT_FALSE(cache.textAnalysisCache().contains("first"));
    EXPECT_EQ(cache.textAnalysisCacheOrder().front(), "text 1");

    cache.textAnalysisSnapshot("first");  // analysed again, dropping the next oldest
    EXPECT_EQ(analysed.back(), "first");
    // kLimit runs from filling the cache, one for "text 420" and one for re-analysing "first".
    EXPECT_EQ(analysed.size(), TextAnalysisCache::kLimit + 2);
    EXPECT_FALSE(cache.textAnalysisCache().contains("text 1"));
}

}  // namespace
}  // namespace corvane
