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

// The data-detector pass of one text, run the first time any answer needs it and kept for the
// others. Only single values ever ask (every rule that reads detector tags or link ranges tests
// the single-value flag first), so a long text, which is never one, does not pay for a pass over
// all of it on every copy.
class DetectedDataOnce {
  public:
    explicit DetectedDataOnce(std::shared_ptr<const std::string> text) : text_(std::move(text)) {}
    const DetectedData& get() {
        std::call_once(once_, [this] { data_ = detectedDataTagsAndLinkRanges(*text_); });
        return data_;
    }

  private:
    std::shared_ptr<const std::string> text_;
    std::once_flag once_;
    DetectedData data_;
};

}  // namespace

SmartDetectionUtilities SmartDetectionUtilities::forText(std::string_view input,
                                                         const NameTagger& nameTagger) {
    // One copy of the text, shared by every closure.
    const auto text = std::make_shared<const std::string>(input);
    auto data = std::make_shared<DetectedDataOnce>(text);
    const bool single = corvane::isLikelySingleValue(*text);
    const bool issueKey = extractJiraIssueKey(*text).has_value();
    // findCardDigits finds nothing where the card pattern matches nowhere, so it alone is the card test.
    const bool card = findCardDigits(*text).has_value();
    const NameTagger* tagger = &nameTagger;

    SmartDetectionUtilities u;
    u.isLikelySingleValue = [single] { return single; };
    u.containsDetectedDataTag = [data](ClipboardAutoTag tag) { return data->get().tags.count(tag) > 0; };
    u.hasJiraIssueKey = [issueKey] { return issueKey; };
    u.looksLikePullRequestReference = [text] { return pullRequestNumber(*text).has_value(); };
    u.looksLikeIssueTrackerURL = [text] { return isIssueTrackerURL(*text); };
    u.looksLikePersonName = [text, tagger] { return corvane::looksLikePersonName(*text, *tagger); };
    u.hasIBANCandidate = [text] { return containsIBAN(*text); };
    u.hasIPv4Candidate = [text] { return containsIPv4Address(*text); };
    u.hasUUIDOutsideLinks = [text, data] {
        return corvane::hasUUIDOutsideLinks(*text, data->get().linkRanges);
    };
    u.hasValidCardNumber = [card] { return card; };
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

}  // namespace corvane
