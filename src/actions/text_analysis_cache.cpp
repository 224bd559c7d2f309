/*
 * Keeps analysed snapshots in a map keyed by the exact text, with a deque holding the texts in the
 * order they were stored. A lookup that misses runs the analyse function and stores its result
 * through cacheTextAnalysis.
 */
#include "actions/text_analysis_cache.h"

#include <algorithm>

namespace corvane {

const TextAnalysisSnapshot& TextAnalysisCache::textAnalysisSnapshot(const std::string& text) {
    if (auto it = textAnalysisCache_.find(text); it != textAnalysisCache_.end()) return it->second;
    return cacheTextAnalysis(analyse_(text), text);
}

const TextAnalysisSnapshot& TextAnalysisCache::cacheTextAnalysis(TextAnalysisSnapshot snapshot,
                                                                 const std::string& text) {
    textAnalysisCache_.insert_or_assign(text, std::move(snapshot));
    // Erasing first keeps each text once in the order list, so storing a text again moves it to
    // the back. With 420 other texts held, wasFull is true and the oldest is dropped, leaving 420.
    std::erase(textAnalysisCacheOrder_, text);
    const bool wasFull = textAnalysisCacheOrder_.size() >= kLimit;
    textAnalysisCacheOrder_.push_back(text);
    if (wasFull) {
        textAnalysisCache_.erase(textAnalysisCacheOrder_.front());
        textAnalysisCacheOrder_.pop_front();
    }
    return textAnalysisCache_.at(text);
}

}  // namespace corvane
