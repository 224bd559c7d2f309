/*
 * Filters the clip, snippet and smart-folder lists by the trimmed query, each copying the matching
 * entries into a new vector in input order. Each filter trims first and returns its input
 * unchanged when nothing is left, so a query of only spaces filters nothing.
 */
#include "menu/menu_search_filters.h"

#include "base/text.h"
#include "preferences/preferences.h"

namespace corvane {

namespace {

// A candidate's snippet from the root list or from a group; null means the candidate stands for a
// recent clip.
const Snippet* candidateSnippet(const SmartFolderMenuCandidate& candidate) {
    if (const auto* snippet = candidate.source.rootSnippet()) return snippet;
    if (const auto* group = candidate.source.groupSnippet()) return &group->snippet;
    return nullptr;
}

}  // namespace

std::string trimmedMenuQuery(std::string_view query) {
    return trimmed(query);
}

std::vector<RecentClipboardEntry> filteredRecentClipboard(const std::vector<RecentClipboardEntry>& clips,
                                                          std::string_view query, const ClipMenuRows& rows) {
    const auto needle = trimmedMenuQuery(query);
    if (needle.empty()) return clips;
    // Masking is read once per call, so switching it applies from the next filtering on.
    const bool masking = prefs::sensitiveDataMaskingEnabled.read(rows.defaults());
    std::vector<RecentClipboardEntry> out;
    for (const auto& clip : clips) {
        // An image clip has no text to search, so its menu title stands in; a text clip is
        // searched as shown, masked while masking is on.
        const std::string searched = clip.imagePNGData
                                         ? rows.menuTitle(clip)
                                         : (masking ? rows.maskedClipText(clip) : shownText(clip.text));
        if (containsInsensitive(searched, needle)) out.push_back(clip);
    }
    return out;
}

std::vector<Snippet> filteredSnippets(const std::vector<Snippet>& snippets, std::string_view query) {
    const auto needle = trimmedMenuQuery(query);
    if (needle.empty()) return snippets;
    std::vector<Snippet> out;
    for (const auto& snippet : snippets)
        if (containsInsensitive(snippet.text, needle)) out.push_back(snippet);
    return out;
}

std::vector<SmartFolderMenuCandidate> filteredSmartFolderCandidates(
    const std::vector<SmartFolderMenuCandidate>& candidates, std::string_view query) {
    const auto needle = trimmedMenuQuery(query);
    if (needle.empty()) return candidates;
    std::vector<SmartFolderMenuCandidate> out;
    for (const auto& candidate : candidates) {
        const auto* snippet = candidateSnippet(candidate);
        // Snippet candidates match on title or text, unlike filteredSnippets; the others are
        // searched by their clip's shown text.
        const bool matches =
            snippet
                ? containsInsensitive(snippet->title, needle) || containsInsensitive(snippet->text, needle)
                : containsInsensitive(shownText(candidate.source.recentEntry()->text), needle);
        if (matches) out.push_back(candidate);
    }
    return out;
}

}  // namespace corvane
