#include "smartfolders/smart_detection_utilities.h"

#include <memory>
#include <mutex>
#include <string>

#include "smartfolders/bundled_name_tagger.h"
#include "smartfolders/code_marker.h"
#include "smartfolders/color_value.h"
#include "smartfolders/data_detector_tags.h"
#include "smartfolders/identifiers.h"
#include "smartfolders/issue_references.h"
#include "smartfolders/issue_tracker_url.h"
#include "smartfolders/person_name.h"
#include "smartfolders/terminal_command.h"

namespace corvane {

namespace {

// An answer about one text that costs a pass over all of it, computed the first time a plugin asks
// and kept for the others. Only single values ever ask (every rule that reads these tests the
// single-value flag first), so a long text, which is never one, does not pay for them on every copy.
template <class T>
class ComputedOnce {
  public:
    explicit ComputedOnce(std::function<T()> compute) : compute_(std::move(compute)) {}
    const T& get() {
        std::call_once(once_, [this] { value_ = compute_(); });
        return value_;
    }

  private:
    std::function<T()> compute_;
    std::once_flag once_;
    T value_{};
};

}  // namespace

SmartDetectionUtilities SmartDetectionUtilities::forText(std::string_view input,
                                                         const NameTagger& nameTagger) {
    // One copy of the text, shared by every closure.
    return forSharedText(SharedText(input), nameTagger);
}

SmartDetectionUtilities SmartDetectionUtilities::forSharedText(const SharedText& shared,
                                                               const NameTagger& nameTagger) {
    const std::shared_ptr<const std::string> text = shared.buffer();
    auto data =
        std::make_shared<ComputedOnce<DetectedData>>([text] { return detectedDataTagsAndLinkRanges(*text); });
    auto issueKey =
        std::make_shared<ComputedOnce<bool>>([text] { return extractJiraIssueKey(*text).has_value(); });
    // findCardDigits finds nothing where the card pattern matches nowhere, so it alone is the card test.
    auto card = std::make_shared<ComputedOnce<bool>>([text] { return findCardDigits(*text).has_value(); });
    const bool single = corvane::isLikelySingleValue(*text);
    const NameTagger* tagger = &nameTagger;

    SmartDetectionUtilities u;
    u.isLikelySingleValue = [single] { return single; };
    u.containsDetectedDataTag = [data](ClipboardAutoTag tag) { return data->get().tags.count(tag) > 0; };
    u.hasJiraIssueKey = [issueKey] { return issueKey->get(); };
    u.looksLikePullRequestReference = [text] { return pullRequestNumber(*text).has_value(); };
    u.looksLikeIssueTrackerURL = [text] { return isIssueTrackerURL(*text); };
    u.looksLikePersonName = [text, tagger] { return corvane::looksLikePersonName(*text, *tagger); };
    u.hasIBANCandidate = [text] { return containsIBAN(*text); };
    u.hasIPv4Candidate = [text] { return containsIPv4Address(*text); };
    u.hasUUIDOutsideLinks = [text, data] {
        return corvane::hasUUIDOutsideLinks(*text, data->get().linkRanges);
    };
    u.hasValidCardNumber = [card] { return card->get(); };
    u.isJSON = [text] { return corvane::isJSON(*text); };
    u.looksLikeCode = [text] { return containsCodeMarker(*text); };
    u.hasColorValue = [text] { return colorValue(*text).has_value(); };
    u.isMultiline = [text] { return containsNewline(*text); };
    u.looksLikeTerminalCommand = [text] { return corvane::looksLikeTerminalCommand(*text); };
    return u;
}

SmartDetectionUtilities SmartDetectionUtilities::forText(std::string_view text) {
    return forText(text, bundledNameTagger());
}

SmartDetectionUtilities SmartDetectionUtilities::forSharedText(const SharedText& text) {
    return forSharedText(text, bundledNameTagger());
}

}  // namespace corvane
