/*
 * Looks up the asset name for a paste option's symbol, and splits a title into two lines at a
 * break. The title is first cut into grapheme clusters, and runs of non-whitespace clusters become
 * words. With two or more words, the break goes between the words that leave the two lines closest
 * in length. With fewer than two words, the title is split after half its clusters.
 */
#include "custommenu/paste_option.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "base/text.h"

namespace corvane {

// Matches only the four symbols in the table; any other name gives no asset.
std::optional<std::string> pasteOptionAssetName(std::string_view systemImage) {
    struct Row {
        std::string_view symbol;
        std::string_view asset;
    };
    static constexpr Row kRows[] = {
        {"doc.plaintext", "PasteOption.plainText"},
        {"pencil", "PasteOption.edit"},
        {"paintbrush", "PasteOption.imageEdit"},
        {"clipboard", "PasteOption.keepClipboard"},
    };
    for (const Row& row : kRows)
        if (row.symbol == systemImage) return std::string(row.asset);
    return std::nullopt;
}

namespace {

// Judged by the cluster's first code point alone, so a space with combining marks still counts as
// whitespace.
bool isWhitespaceCluster(const std::string& cluster) {
    if (cluster.empty()) return false;
    const Utf8Step step = decodeUtf8(cluster, 0);
    return isWhitespaceOrNewline(step.codePoint);
}

struct Word {
    std::string text;
    std::size_t length = 0;  // in user-perceived characters
};

std::string joined(const std::vector<Word>& words, std::size_t from, std::size_t to) {
    std::string result;
    for (std::size_t i = from; i < to; ++i) {
        if (i > from) result += ' ';
        result += words[i].text;
    }
    return result;
}

}  // namespace

std::string twoLineLabel(std::string_view title) {
    const std::vector<std::string> clusters = graphemeClusters(title);
    std::vector<Word> words;
    bool inWord = false;
    for (const std::string& cluster : clusters) {
        if (isWhitespaceCluster(cluster)) {
            inWord = false;
            continue;
        }
        if (!inWord) words.emplace_back();
        inWord = true;
        words.back().text += cluster;
        ++words.back().length;
    }

    // A one-word "Paste" (5 clusters) is cut after 2, giving "Pa\nste". An empty title gives a cut
    // of 0, so the result is just "\n".
    if (words.size() < 2) {
        // The break lies after half the characters, but never beyond the end of an empty title.
        const std::size_t cut = std::min(std::max<std::size_t>(clusters.size() / 2, 1), clusters.size());
        std::string result;
        for (std::size_t i = 0; i < cut; ++i) result += clusters[i];
        result += '\n';
        for (std::size_t i = cut; i < clusters.size(); ++i) result += clusters[i];
        return result;
    }

    // Line lengths with k words on the first line: the words' lengths plus one blank between neighbours.
    std::size_t total = 0;
    for (const Word& word : words) total += word.length;
    total += words.size() - 1;
    std::size_t bestBreak = 1;
    std::size_t bestImbalance = 0;
    std::size_t first = 0;
    // For "Paste as plain text" (lengths 5, 2, 5, 4, total 19), k=2 gives 8 against 10. That is
    // the smallest imbalance. Since only a strictly smaller imbalance wins, ties keep the earlier
    // break.
    for (std::size_t k = 1; k < words.size(); ++k) {
        first += words[k - 1].length + (k > 1 ? 1 : 0);
        // The minus one drops the blank that the break replaces.
        const std::size_t second = total - first - 1;
        const std::size_t imbalance = first > second ? first - second : second - first;
        if (k == 1 || imbalance < bestImbalance) {
            bestBreak = k;
            bestImbalance = imbalance;
        }
    }
    return joined(words, 0, bestBreak) + '\n' + joined(words, bestBreak, words.size());
}

}  // namespace corvane
