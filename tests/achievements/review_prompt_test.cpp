/*
 * Tests the review prompt: when it is due against a threshold kept in user defaults, how usage is
 * totalled, what each alert answer stores, and how scheduling waits for a delay, a paste in flight
 * and a paste being taken. Further tests cover how the top-snippet list and message are built. The
 * fixture's sources are closures over its own fields, so a test changes clips, snippets or paste
 * state between calls and the prompt reads the new values. Paste callbacks are kept for the test
 * to run by hand, and the simulated alerts answer from a queue.
 */
#include "achievements/review_prompt.h"

#include <gtest/gtest.h>

#include <limits>

#include "achievement_test_support.h"
#include "platform/sim/sim_alerts.h"
#include "platform/sim/sim_application.h"
#include "platform/sim/sim_main_loop.h"
#include "platform/sim/sim_review_requester.h"
#include "platform/sim/sim_user_defaults.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

using testing::kMax;

// Defaults keys the prompt is expected to read and write.
constexpr const char* kThreshold = "reviewPromptNextUsageThreshold";
constexpr const char* kDoNotAsk = "reviewPromptDoNotAskAgain";
// Answers follow the button order, Rate Now first and Remind Later second, as the alert request
// check below confirms.
constexpr int kRate = kAlertFirstButtonReturn;
constexpr int kLater = kAlertFirstButtonReturn + 1;

Snippet snippet(std::string title, std::int64_t uses) {
    Snippet s = Snippet::make(std::move(title), "text");
    s.usageCount = uses;
    return s;
}

class ReviewPromptTest : public ::testing::Test {
  protected:
    ReviewPrompt::Sources sources() {
        return {
            .clipUsageCounts = [this] { return clips; },
            .rootSnippets = [this]() -> const std::vector<Snippet>& { return roots; },
            .groups = [this]() -> const std::vector<SnippetGroup>& { return groups; },
            .isPasteInFlight = [this] { return pasteInFlight; },
            .whenPasteSettled = [this](std::function<void()> done) { settled.push_back(std::move(done)); },
            .whenPasteTaken =
                [this](std::function<void()> done) {
                    // With no paste on its way the wait ends at once; otherwise the callback is
                    // held until the test runs it.
                    if (!pasteOnItsWay) return done();
                    taken.push_back(std::move(done));
                },
        };
    }
    ReviewPrompt prompt{ReviewPrompt::Ports{loop, defaults, alerts, application, requester}, sources(),
                        "en_US"};

    SimMainLoop loop;
    SimUserDefaults defaults;
    SimAlerts alerts;
    SimApplication application;
    SimReviewRequester requester;
    std::vector<std::int64_t> clips;
    std::vector<Snippet> roots;
    std::vector<SnippetGroup> groups;
    bool pasteInFlight = false;
    std::vector<std::function<void()>> settled;
    // A paste posted that its window has yet to take, and what waits for it to be taken.
    bool pasteOnItsWay = false;
    std::vector<std::function<void()>> taken;
};

// With no stored threshold, 0 or -5, the prompt is due from 1000; text is due at 1000 as well, a
// stored 2000 moves the point to 2000, and the largest value is reached by a saturated total.
TEST_F(ReviewPromptTest, DueAgainstTheStoredThreshold) {
    struct Case {
        const char* what;
        std::optional<DefaultsValue> threshold;
        std::int64_t total;
        bool due;
    };
    const Case cases[] = {
        {"none stored, 999", std::nullopt, 999, false},
        {"none stored, 1000", std::nullopt, 1000, true},
        {"0 stored", DefaultsValue(0), 1000, true},
        {"0 stored, 999", DefaultsValue(0), 999, false},
        {"-5 stored", DefaultsValue(-5), 999, false},
        {"-5 stored, 1000", DefaultsValue(-5), 1000, true},
        {"text stored", DefaultsValue("abc"), 1000, true},
        {"2000 stored", DefaultsValue(2000), 1999, false},
        {"2000 stored, 2000", DefaultsValue(2000), 2000, true},
        {"the largest stored, saturated total", DefaultsValue(kMax), kMax, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.threshold) {
            defaults.set(kThreshold, *c.threshold);
        } else {
            defaults.remove(kThreshold);
        }
        clips = {c.total};
        EXPECT_EQ(prompt.isDue(), c.due);
    }
}

// 3 + 0 + 4 from clips, 5 + 0 from roots and 7 + 1 from groups give 20, with negatives counted as
// zero; adding the largest value saturates instead of overflowing. The next threshold is the next
// multiple of 1000 above the total: 1000 for a negative total, and the largest value when
// saturated.
TEST_F(ReviewPromptTest, UsageTotalCountsClipsAndEverySnippetWithNegativesAsZeroAndSaturates) {
    clips = {3, -3, 4};
    roots = {snippet("a", 5), snippet("b", -3)};
    groups = {SnippetGroup::make("g", {snippet("c", 7)}), SnippetGroup::make("pack", {snippet("d", 1)})};
    EXPECT_EQ(prompt.totalUsageCount(), 20);
    clips.push_back(kMax);
    EXPECT_EQ(prompt.totalUsageCount(), kMax);
    EXPECT_EQ(nextReviewPromptThreshold(kMax), kMax);
    EXPECT_EQ(nextReviewPromptThreshold(-7), 1000);
    EXPECT_EQ(nextReviewPromptThreshold(1234), 2000);
    EXPECT_EQ(nextReviewPromptThreshold(2000), 3000);
}

// Remind Later and dismissal both store the next multiple of 1000 above the total; Rate Now leaves
// the threshold unset, sets do-not-ask and makes one review request.
TEST_F(ReviewPromptTest, RemindLaterMovesTheThresholdAndRatingEndsTheQuestion) {
    struct Case {
        std::int64_t total;
        int answer;
        std::optional<std::int64_t> threshold;
        bool doNotAsk;
    };
    const Case cases[] = {
        {1234, kLater, 2000, false},
        {2000, kLater, 3000, false},
        {1500, kAlertDismissed, 2000, false},
        {1500, kRate, std::nullopt, true},
    };
    for (const auto& c : cases) {
        defaults.remove(kThreshold);
        defaults.remove(kDoNotAsk);
        clips = {c.total};
        alerts.enqueueAnswer(c.answer);
        const int requestsBefore = requester.requestCount();
        // With the answer queued, the alert is shown and answered within this call.
        prompt.showReviewPromptIfStillDue();
        EXPECT_EQ(defaults.optionalInteger(kThreshold), c.threshold);
        EXPECT_EQ(defaults.boolForKey(kDoNotAsk), c.doNotAsk);
        EXPECT_EQ(requester.requestCount() - requestsBefore, c.doNotAsk ? 1 : 0);
        EXPECT_FALSE(prompt.isReviewPromptVisible());
    }
    // After rating, no total brings it back.
    clips = {kMax};
    prompt.scheduleReviewPromptIfNeeded(0.15);
    loop.advance(1);
    // One alert per case and none from the last scheduling; each alert also activated the
    // application once.
    EXPECT_EQ(alerts.requests().size(), std::size(cases));
    const AlertRequest& request = alerts.requests().back();
    EXPECT_EQ(request.style, AlertStyle::informational);
    EXPECT_EQ(request.messageText, texts::reviewPromptTitle());
    EXPECT_EQ(request.buttons,
              (std::vector<std::string>{texts::actionRateNow(), texts::actionRemindLater()}));
    EXPECT_EQ(application.activateCount(), static_cast<int>(std::size(cases)));
}

// Three calls 0.05 s apart with a 0.15 s delay: the alert comes 0.15 s after the first call, so
// later calls neither restart the delay nor add a second alert.
TEST_F(ReviewPromptTest, SeveralPastesInQuickSuccessionShowOneAlertAfterTheDelay) {
    clips = {1000};
    alerts.enqueueAnswer(kLater);
    for (int i = 0; i < 3; ++i) {
        prompt.scheduleReviewPromptIfNeeded(0.15);
        if (i < 2) loop.advance(0.05);
    }
    EXPECT_TRUE(alerts.requests().empty());
    loop.advance(0.05);
    EXPECT_EQ(alerts.requests().size(), 1u);
    loop.advance(1);
    EXPECT_EQ(alerts.requests().size(), 1u);
}

TEST_F(ReviewPromptTest, NoProductPageMeansNoPrompt) {
    // Without review requests there is no alert, whether scheduled or shown directly, even at 5000
    // uses.
    requester.setCanRequestReview(false);
    clips = {5000};
    prompt.scheduleReviewPromptIfNeeded(2.0);
    loop.advance(3);
    prompt.showReviewPromptIfStillDue();
    EXPECT_TRUE(alerts.requests().empty());
}

TEST_F(ReviewPromptTest, APasteInFlightDelaysTheAlertUntilItSettlesAndTheTestIsRepeated) {
    clips = {1000};
    alerts.enqueueAnswer(kLater);
    pasteInFlight = true;
    // The paste is still in flight when the delay ends, so the prompt hands a callback to
    // whenPasteSettled instead of showing.
    prompt.scheduleReviewPromptIfNeeded(0.15);
    loop.advance(0.2);
    EXPECT_TRUE(alerts.requests().empty());
    ASSERT_EQ(settled.size(), 1u);
    pasteInFlight = false;
    // Exchanging empties settled before the call, so the later size check sees only the next
    // registration.
    std::exchange(settled, {}).front()();
    EXPECT_EQ(alerts.requests().size(), 1u);

    // A total that drops below the threshold meanwhile shows nothing.
    defaults.remove(kThreshold);
    pasteInFlight = true;
    prompt.scheduleReviewPromptIfNeeded(0.15);
    loop.advance(0.2);
    // Lowered after the delay but before the settle callback, so only the repeated test can see
    // 10.
    clips = {10};
    pasteInFlight = false;
    ASSERT_EQ(settled.size(), 1u);
    settled.front()();
    EXPECT_EQ(alerts.requests().size(), 1u);
}

// A paste is made when its window has taken it: the delay counts from then, and a prompt not due when
// scheduled waits for nothing.
TEST_F(ReviewPromptTest, TheDelayCountsFromWhenThePasteWasTakenByItsWindow) {
    clips = {10};
    pasteOnItsWay = true;
    // Not due, so nothing waits for the paste to be taken.
    prompt.scheduleReviewPromptIfNeeded(0.15);
    EXPECT_TRUE(taken.empty());

    clips = {1000};
    alerts.enqueueAnswer(kLater);
    prompt.scheduleReviewPromptIfNeeded(0.15);
    loop.advance(3);
    EXPECT_TRUE(alerts.requests().empty());
    ASSERT_EQ(taken.size(), 1u);
    pasteOnItsWay = false;
    // Taken at t = 3, the 0.15 s delay starts there: nothing at 3.149, and the alert by 3.151.
    std::exchange(taken, {}).front()();
    loop.advance(0.149);
    EXPECT_TRUE(alerts.requests().empty());
    loop.advance(0.002);
    EXPECT_EQ(alerts.requests().size(), 1u);
}

// Equal counts are ordered by title alphabetically, whatever the letters' case, in the process's own
// locale (this program runs under LC_ALL=C.UTF-8), the one C and C.UTF-8 give ICU, and an English one.
TEST(TopSnippetUsage, TitlesOrderTheSameWhateverTheLocaleEnvironment) {
    const std::vector<Snippet> roots = {snippet("zebra", 2), snippet("Beta", 2), snippet("_draft", 2),
                                        snippet("alpha", 2), snippet("Apple", 2)};
    // An empty locale, en_US_POSIX and en_US must all give the same case-insensitive order, with
    // the underscore first.
    for (const char* locale : {"", "en_US_POSIX", "en_US"}) {
        SCOPED_TRACE(std::string("locale '") + locale + "'");
        std::vector<std::string> titles;
        for (const auto& row : topSnippetUsage(roots, {}, 5, locale).rows) titles.push_back(row.title);
        EXPECT_EQ(titles, (std::vector<std::string>{"_draft", "alpha", "Apple", "Beta", "zebra"}));
    }
}

TEST_F(ReviewPromptTest, MessageForAnUnusedLibrary) {
    roots = {snippet("never", 0)};
    EXPECT_EQ(prompt.reviewPromptMessage(),
              "Snippets pasted so far: 0\n\nYou have not pasted any snippets yet.");
}

TEST_F(ReviewPromptTest, TopSnippetsByUsageThenCollatedTitleTruncatedAndLimited) {
    // The 41 characters are cut to the first 29, an ellipsis and the last 10, which drops DE.
    const std::string longTitle = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNO";  // 41 characters
    roots = {snippet("beta", 3), snippet("Alpha", 3), snippet("unused", 0), snippet(longTitle, 9)};
    groups = {
        SnippetGroup::make("g", {snippet("alpha", 3), snippet("x", 1), snippet("y", 1), snippet("é", 2)})};
    const auto top = prompt.topSnippetUsage(5);
    EXPECT_EQ(top.total, 22);
    EXPECT_EQ(top.rows, (std::vector<SnippetUsageStat>{{"abcdefghijklmnopqrstuvwxyzABC…FGHIJKLMNO", 9},
                                                       {"Alpha", 3},
                                                       {"alpha", 3},
                                                       {"beta", 3},
                                                       {"é", 2}}));
    EXPECT_EQ(
        prompt.reviewPromptMessage(),
        "Snippets pasted so far: 22\n\nYour most used snippets:\n"
        "1. abcdefghijklmnopqrstuvwxyzABC…FGHIJKLMNO (9)\n2. Alpha (3)\n3. alpha (3)\n4. beta (3)\n5. é (2)");
    // Cut between grapheme clusters only: 41 family emoji sequences keep whole sequences.
    std::string families;
    // Each family is one grapheme cluster of three code points joined by zero-width joiners.
    for (int i = 0; i < 41; ++i) families += "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    roots = {snippet(families, 1)};
    groups.clear();
    const auto cut = prompt.topSnippetUsage(5).rows.at(0).title;
    // The ellipsis starts after exactly 29 whole sequences, matching the 29 characters kept in the
    // Latin case.
    EXPECT_EQ(cut.find("\u2026"), 29 * std::string("\U0001F468\u200D\U0001F469\u200D\U0001F467").size());
}

}  // namespace
}  // namespace corvane
