// The snapshots of the texts analysed last, so that building an action submenu again for the same text
// repeats no detection. First in, first out by the time a text was analysed: a hit does not renew it.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "actions/text_analysis_snapshot.h"

namespace corvane {

class TextAnalysisCache {
  public:
    static constexpr std::size_t kLimit = 420;

    using Analyse = std::function<TextAnalysisSnapshot(std::string_view)>;

    // `analyse` computes a snapshot (tests count its runs); the detectors by default.
    explicit TextAnalysisCache(Analyse analyse = computeTextAnalysisSnapshot)
        : analyse_(std::move(analyse)) {}

    // The stored snapshot of exactly this text (no case folding, no trimming), else a fresh one, stored.
    const TextAnalysisSnapshot& textAnalysisSnapshot(const std::string& text);
    // Stores a snapshot under its text; the oldest text goes once the cache holds kLimit texts.
    const TextAnalysisSnapshot& cacheTextAnalysis(TextAnalysisSnapshot snapshot, const std::string& text);

    const std::unordered_map<std::string, TextAnalysisSnapshot>& textAnalysisCache() const {
        return textAnalysisCache_;
    }
    const std::deque<std::string>& textAnalysisCacheOrder() const { return textAnalysisCacheOrder_; }

  private:
    Analyse analyse_;
    std::unordered_map<std::string, TextAnalysisSnapshot> textAnalysisCache_;
    std::deque<std::string> textAnalysisCacheOrder_;
};

}  // namespace corvane
