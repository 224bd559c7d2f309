// The answers about one text that the type plugins decide from: fifteen questions, each a closure
// with its text (and any precomputed result) captured when the value is built.
#pragma once

#include <functional>
#include <string_view>

#include "base/shared_text.h"
#include "platform/name_tagger.h"
#include "smartfolders/clipboard_auto_tag.h"

namespace corvane {

struct SmartDetectionUtilities {
    std::function<bool()> isLikelySingleValue;
    std::function<bool(ClipboardAutoTag)> containsDetectedDataTag;
    std::function<bool()> hasJiraIssueKey;
    std::function<bool()> looksLikePullRequestReference;
    std::function<bool()> looksLikeIssueTrackerURL;
    std::function<bool()> looksLikePersonName;
    std::function<bool()> hasIBANCandidate;
    std::function<bool()> hasIPv4Candidate;
    std::function<bool()> hasUUIDOutsideLinks;
    std::function<bool()> hasValidCardNumber;
    std::function<bool()> isJSON;
    std::function<bool()> looksLikeCode;
    std::function<bool()> hasColorValue;
    std::function<bool()> isMultiline;
    std::function<bool()> looksLikeTerminalCommand;

    // Built for one text. The single-value flag is computed here; the issue key, the card test, and
    // the data-detector tags with the link ranges (one detector pass) once each, when first asked
    // for; every other answer runs its detector each time it is asked. `nameTagger` must outlive the
    // value. Building and asking touch no shared mutable state (the lazy answers are guarded), so a
    // text can be tagged on any thread, such as a capture queue.
    static SmartDetectionUtilities forText(std::string_view text, const NameTagger& nameTagger);
    // The same with the bundled personal-name tagger.
    static SmartDetectionUtilities forText(std::string_view text);
    // The same for a shared text, which the answers read in its own buffer (a copied text can run to
    // hundreds of megabytes).
    static SmartDetectionUtilities forSharedText(const SharedText& text, const NameTagger& nameTagger);
    static SmartDetectionUtilities forSharedText(const SharedText& text);
};

}  // namespace corvane
