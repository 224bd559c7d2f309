// Asks the user, once they have used the application enough, whether they want to rate it; the alert
// lists how often their snippets were used. Enough is a usage total against a threshold that moves up
// by 1000 each time the question is put off.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/liveness.h"
#include "platform/alerts.h"
#include "platform/application.h"
#include "platform/main_loop.h"
#include "platform/review_requester.h"
#include "platform/user_defaults.h"
#include "snippets/snippet.h"
#include "snippets/snippet_group.h"

namespace corvane {

inline constexpr std::int64_t kReviewPromptUsageStep = 1000;

struct SnippetUsageStat {
    std::string title;  // shortened in the middle beyond 40 characters
    std::int64_t usageCount;

    bool operator==(const SnippetUsageStat&) const = default;
};

struct TopSnippetUsage {
    std::int64_t total = 0;  // every snippet's usage, negative counts as 0, saturating
    std::vector<SnippetUsageStat> rows;
};

// The used snippets (root ones, then each group's) by usage, most used first; ties by title in the
// locale's case-insensitive order (`collationLocale` empty: the process's locale), then collected order.
TopSnippetUsage topSnippetUsage(const std::vector<Snippet>& rootSnippets,
                                const std::vector<SnippetGroup>& groups, std::size_t limit,
                                const std::string& collationLocale = {});
// The alert's text for the top five.
std::string reviewPromptMessage(const TopSnippetUsage& top);
// The next multiple of 1000 strictly above the total (a negative total counts as 0), saturating.
std::int64_t nextReviewPromptThreshold(std::int64_t total);

class ReviewPrompt {
  public:
    struct Ports {
        MainLoop& loop;
        UserDefaults& defaults;
        Alerts& alerts;
        Application& application;
        ReviewRequester& reviewRequester;
    };
    struct Sources {
        // The usage count of every clip of the history, pinned ones included.
        std::function<std::vector<std::int64_t>()> clipUsageCounts;
        std::function<const std::vector<Snippet>&()> rootSnippets;
        std::function<const std::vector<SnippetGroup>&()> groups;
        // Whether a paste still has to post its chord or restore the clipboard, and a one-shot callback
        // for when it has. Empty: always idle.
        std::function<bool()> isPasteInFlight;
        std::function<void(std::function<void()>)> whenPasteSettled;
        // A one-shot callback for when the paste last posted has reached its window (at once when none is
        // on its way). Empty: at once.
        std::function<void(std::function<void()>)> whenPasteTaken;
    };

    ReviewPrompt(Ports ports, Sources sources, std::string collationLocale = {});

    // When due, checks again `delay` seconds after the paste last posted has reached its window, from now
    // when none is on its way (each call its own check).
    void scheduleReviewPromptIfNeeded(double delay);
    // Shows the alert when still due, after any paste in flight has settled.
    void showReviewPromptIfStillDue();
    void showReviewPrompt();
    bool isReviewPromptVisible() const { return visible_; }

    bool isDue() const;
    std::int64_t totalUsageCount() const;
    TopSnippetUsage topSnippetUsage(std::size_t limit) const;
    std::string reviewPromptMessage() const;

  private:
    Ports ports_;
    Sources sources_;
    std::string collationLocale_;
    bool visible_ = false;
    Liveness liveness_;
};

}  // namespace corvane
