/*
 * Decides when to ask for a review and builds the question's text from usage counts. The total
 * adds clip usage and snippet usage. The prompt is due when a review can be requested, the user
 * has not opted out, the total has reached the stored threshold and no prompt is open. Scheduling
 * waits for the paste to be taken, then for a delay, then for any paste in flight to settle. The
 * answer either stops all future prompts or moves the threshold one step above the current total.
 */
#include "achievements/review_prompt.h"

#include <unicode/coll.h>

#include <algorithm>
#include <limits>
#include <memory>

#include "achievements/achievement_snapshot.h"
#include "base/collation.h"
#include "base/text.h"
#include "preferences/preferences.h"
#include "texts/catalogue.h"

namespace corvane {
namespace {

constexpr auto kMax = std::numeric_limits<std::int64_t>::max();

std::int64_t snippetTotal(const std::vector<Snippet>& roots, const std::vector<SnippetGroup>& groups) {
    std::int64_t total = 0;
    for (const auto& snippet : roots) total = saturatingAdd(total, snippet.usageCount);
    for (const auto& group : groups)
        for (const auto& snippet : group.snippets) total = saturatingAdd(total, snippet.usageCount);
    return total;
}

}  // namespace

TopSnippetUsage topSnippetUsage(const std::vector<Snippet>& rootSnippets,
                                const std::vector<SnippetGroup>& groups, std::size_t limit,
                                const std::string& collationLocale) {
    TopSnippetUsage top;
    top.total = snippetTotal(rootSnippets, groups);
    std::vector<const Snippet*> used;
    // Only snippets with a positive count get a row.
    for (const auto& snippet : rootSnippets)
        if (snippet.usageCount > 0) used.push_back(&snippet);
    for (const auto& group : groups)
        for (const auto& snippet : group.snippets)
            if (snippet.usageCount > 0) used.push_back(&snippet);

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(
        icu::Collator::createInstance(corvane::collationLocale(collationLocale), status));
    // When no collator can be made, titles are compared by byte order instead.
    if (U_SUCCESS(status))
        collator->setStrength(icu::Collator::SECONDARY);
    else
        collator.reset();
    auto titleLess = [&](const Snippet* a, const Snippet* b) {
        if (!collator) return a->title < b->title;
        UErrorCode compareStatus = U_ZERO_ERROR;
        return collator->compareUTF8(a->title, b->title, compareStatus) == UCOL_LESS;
    };
    // Orders by highest count first, then by title. The stable sort keeps root snippets ahead of
    // group snippets, in their given order, when titles also compare equal.
    std::stable_sort(used.begin(), used.end(), [&](const Snippet* a, const Snippet* b) {
        if (a->usageCount != b->usageCount) return a->usageCount > b->usageCount;
        return titleLess(a, b);
    });
    // Truncating after the sort keeps the top `limit` rows; a limit of 0 leaves none.
    if (used.size() > limit) used.resize(limit);
    for (const Snippet* snippet : used)
        top.rows.push_back({truncateMiddle(snippet->title, 40, 10), snippet->usageCount});
    return top;
}

std::string reviewPromptMessage(const TopSnippetUsage& top) {
    std::vector<std::string> lines{texts::reviewPromptTotalPastesFormat(top.total), ""};
    // With no used snippet, the header and list are replaced by a single no-usage line. Positions
    // are numbered from 1.
    if (top.rows.empty()) {
        lines.push_back(texts::reviewPromptNoUsage());
    } else {
        lines.push_back(texts::reviewPromptTopHeader());
        std::int64_t position = 0;
        for (const auto& row : top.rows)
            lines.push_back(texts::reviewPromptTopItemFormat(++position, row.title, row.usageCount));
    }
    std::string out;
    // Joins the lines with newlines. The empty second entry leaves a blank line after the total.
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

std::int64_t nextReviewPromptThreshold(std::int64_t total) {
    // A negative total counts as 0, so the first threshold is one step. With a step of 100, a
    // total of 250 gives 300, and an exact 300 moves on to 400.
    const std::int64_t steps = std::max<std::int64_t>(total, 0) / kReviewPromptUsageStep;
    // Past this point (steps + 1) * step would overflow, so the maximum is returned instead.
    if (steps >= kMax / kReviewPromptUsageStep) return kMax;
    return (steps + 1) * kReviewPromptUsageStep;
}

ReviewPrompt::ReviewPrompt(Ports ports, Sources sources, std::string collationLocale)
    : ports_(ports), sources_(std::move(sources)), collationLocale_(std::move(collationLocale)) {}

bool ReviewPrompt::isDue() const {
    // "Rate" must never be a button that does nothing: without a product page there is no question.
    if (!ports_.reviewRequester.canRequestReview()) return false;
    if (prefs::reviewPromptDoNotAskAgain.read(ports_.defaults)) return false;
    if (totalUsageCount() < prefs::reviewPromptNextUsageThreshold.read(ports_.defaults)) return false;
    // visible_ is true while the modal runs, so a second prompt is never stacked on an open one.
    return !visible_;
}

void ReviewPrompt::scheduleReviewPromptIfNeeded(double delay) {
    if (!isDue()) return;
    // A paste is made when its window has taken it: a question counted from the chord could come before
    // the pasted text, and take the keyboard from a window that has yet to read it.
    auto check = [this, alive = liveness_.weak(), delay] {
        if (alive.expired()) return;
        ports_.loop.postAfter(delay, [this, alive] {
            if (!alive.expired()) showReviewPromptIfStillDue();
        });
    };
    // Without a taken-callback, the delay starts at once.
    if (!sources_.whenPasteTaken) return check();
    sources_.whenPasteTaken(std::move(check));
}

void ReviewPrompt::showReviewPromptIfStillDue() {
    if (!isDue()) return;
    // Activating now would take the keystroke a paste is about to post; wait for it, then test again.
    if (sources_.isPasteInFlight && sources_.whenPasteSettled && sources_.isPasteInFlight()) {
        sources_.whenPasteSettled([this, alive = liveness_.weak()] {
            if (!alive.expired()) showReviewPromptIfStillDue();
        });
        return;
    }
    showReviewPrompt();
}

void ReviewPrompt::showReviewPrompt() {
    visible_ = true;
    // The app is brought to the front so the modal alert appears above other windows.
    ports_.application.activateIgnoringOtherApps();
    const int answer =
        ports_.alerts.runModal(AlertRequest{AlertStyle::informational,
                                            texts::reviewPromptTitle(),
                                            reviewPromptMessage(),
                                            {texts::actionRateNow(), texts::actionRemindLater()}});
    // The next threshold comes from the total when the alert is answered.
    const std::int64_t next = nextReviewPromptThreshold(totalUsageCount());
    // The first button is the rate action. It stops all future prompts, while any other answer
    // only raises the threshold.
    if (answer == kAlertFirstButtonReturn) {
        prefs::reviewPromptDoNotAskAgain.write(ports_.defaults, true);
        ports_.reviewRequester.requestReview();
    } else {
        prefs::reviewPromptNextUsageThreshold.write(ports_.defaults, next);
    }
    // visible_ is cleared only after the modal returns, so isDue stays false for the whole time
    // the alert is open.
    visible_ = false;
}

std::int64_t ReviewPrompt::totalUsageCount() const {
    std::int64_t total = 0;
    if (sources_.clipUsageCounts)
        for (std::int64_t count : sources_.clipUsageCounts()) total = saturatingAdd(total, count);
    // Empty statics let an unset source count as no snippets while giving snippetTotal references
    // that stay valid.
    static const std::vector<Snippet> kNoSnippets;
    static const std::vector<SnippetGroup> kNoGroups;
    return saturatingAdd(total, snippetTotal(sources_.rootSnippets ? sources_.rootSnippets() : kNoSnippets,
                                             sources_.groups ? sources_.groups() : kNoGroups));
}

TopSnippetUsage ReviewPrompt::topSnippetUsage(std::size_t limit) const {
    static const std::vector<Snippet> kNoSnippets;
    static const std::vector<SnippetGroup> kNoGroups;
    return corvane::topSnippetUsage(sources_.rootSnippets ? sources_.rootSnippets() : kNoSnippets,
                                    sources_.groups ? sources_.groups() : kNoGroups, limit, collationLocale_);
}

std::string ReviewPrompt::reviewPromptMessage() const {
    // The message lists at most five top snippets.
    return corvane::reviewPromptMessage(topSnippetUsage(5));
}

}  // namespace corvane
