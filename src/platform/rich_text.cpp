/*
 * Keeps styled text as UTF-16 with attribute runs and paragraphs, each a range of code units. The
 * lookups binary-search those ranges by their end, so they rely on runs and paragraphs being
 * sorted and not overlapping. erase cuts ranges out of the text and maps every run and paragraph
 * boundary through the same cuts, dropping what vanished and rejoining equal runs. RichTextBuilder
 * appends text, extends the last run when its attributes match, and closes paragraphs at the
 * current end.
 */
#include "platform/rich_text.h"

#include <algorithm>

#include "base/text.h"

namespace corvane {

std::string RichText::plainText() const {
    return fromUtf16(text);
}

RichTextAttributes RichText::attributesAt(std::size_t index) const {
    // Finds the first run whose end lies past index. With runs [0,5) and [5,9), index 5 gives the
    // second run, and index 9 finds none and gives default attributes.
    auto it = std::upper_bound(runs.begin(), runs.end(), index,
                               [](std::size_t i, const RichTextRun& run) { return i < run.range.end(); });
    // The contains test returns defaults for an index in a gap between runs. For example, a run
    // [6,9) is found for index 5 but does not hold it.
    if (it == runs.end() || !it->range.contains(index)) return {};
    return it->attributes;
}

const RichTextParagraph* RichText::paragraphAt(std::size_t index) const {
    // The pointer returned points into paragraphs, so a later erase can move or remove what it
    // points to. Past the last paragraph or in a gap it is nullptr.
    auto it = std::upper_bound(paragraphs.begin(), paragraphs.end(), index,
                               [](std::size_t i, const RichTextParagraph& p) { return i < p.range.end(); });
    if (it == paragraphs.end() || !it->range.contains(index)) return nullptr;
    return &*it;
}

namespace {

// Where an offset of the text lands once the ranges (in order, within the text, not overlapping)
// are cut out: `removedBefore[i]` is the length of ranges[0..i).
std::size_t shifted(std::size_t at, const std::vector<TextRange>& ranges,
                    const std::vector<std::size_t>& removedBefore) {
    // The first range that ends after `at`.
    auto it = std::upper_bound(ranges.begin(), ranges.end(), at,
                               [](std::size_t i, const TextRange& r) { return i < r.end(); });
    // removedBefore has one more entry than ranges, so this index is valid even when no range ends
    // after at.
    std::size_t index = static_cast<std::size_t>(it - ranges.begin());
    std::size_t removed = removedBefore[index];
    // An offset inside a cut collapses to where the cut began. Take cuts [2,5) and [8,10), so
    // removedBefore is {0,3,5}: 3 gives 2, 6 gives 3, 12 gives 7.
    if (it != ranges.end() && at > it->location) return it->location - removed;  // inside a cut range
    return at - removed;
}

template <typename Item>
void shiftAll(std::vector<Item>& items, const std::vector<TextRange>& ranges,
              const std::vector<std::size_t>& removedBefore) {
    for (auto& item : items) {
        std::size_t begin = shifted(item.range.location, ranges, removedBefore);
        // A range lying wholly inside a cut maps both ends to the same offset. For example, the
        // run [3,5) under the cut [2,5) becomes [2,2), and the next line drops it.
        std::size_t end = shifted(item.range.end(), ranges, removedBefore);
        item.range = {begin, end - begin};
    }
    std::erase_if(items, [](const Item& item) { return item.range.length == 0; });
}

}  // namespace

void RichText::erase(TextRange range) {
    erase(std::vector<TextRange>{range});
}

void RichText::erase(const std::vector<TextRange>& ranges) {
    std::vector<TextRange> cut;
    cut.reserve(ranges.size());
    for (const TextRange& range : ranges) {
        // Ranges are clamped to the text. One that starts before the previous cut's end is trimmed
        // to begin there, and one lying wholly before it is dropped, so ranges must come in
        // ascending order.
        std::size_t begin = std::min(range.location, text.size());
        std::size_t end = std::min(range.end(), text.size());
        if (!cut.empty()) begin = std::max(begin, cut.back().end());
        if (begin < end) cut.push_back({begin, end - begin});
    }
    // With nothing to cut, text, runs and paragraphs stay exactly as they were, and no runs are
    // rejoined.
    if (cut.empty()) return;
    std::vector<std::size_t> removedBefore(cut.size() + 1, 0);
    // Running totals of the cut lengths: the cuts [2,5) and [8,10) give {0,3,5}.
    for (std::size_t i = 0; i < cut.size(); ++i) removedBefore[i + 1] = removedBefore[i] + cut[i].length;

    std::u16string kept;
    // The size is exact: the text minus everything cut.
    kept.reserve(text.size() - removedBefore.back());
    std::size_t from = 0;
    for (const TextRange& range : cut) {
        // Copies the kept piece between the previous cut's end and this cut's start.
        kept.append(text, from, range.location - from);
        from = range.end();
    }
    kept.append(text, from, std::u16string::npos);
    text = std::move(kept);
    shiftAll(runs, cut, removedBefore);
    shiftAll(paragraphs, cut, removedBefore);
    // Cutting out the text between two runs can make equal neighbours meet.
    coalesceRuns();
}

void RichText::coalesceRuns() {
    // In place: large documents have thousands of runs, and a second vector of them costs more than
    // the joining.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Each run is compared with the last kept run, so a chain of equal runs folds into one.
        if (kept > 0 && runs[kept - 1].attributes == runs[i].attributes) {
            runs[kept - 1].range.length += runs[i].range.length;
        } else {
            if (kept != i) runs[kept] = std::move(runs[i]);
            ++kept;
        }
    }
    runs.resize(kept);
}

void RichTextBuilder::append(std::u16string_view text, const RichTextAttributes& attributes) {
    if (text.empty()) return;
    std::size_t start = value_.text.size();
    value_.text.append(text);
    // Appending "ab" and then "cd" with equal attributes leaves one run [0,4), not two.
    if (!value_.runs.empty() && value_.runs.back().attributes == attributes) {
        value_.runs.back().range.length += text.size();
    } else {
        value_.runs.push_back({{start, text.size()}, attributes});
    }
}

void RichTextBuilder::reserve(std::size_t units) {
    value_.text.reserve(units);
    // Documents change attributes every dozen characters or so.
    value_.runs.reserve(units / 16 + 1);
}

void RichTextBuilder::closeParagraph(bool inTextList) {
    // A new paragraph starts where the last one ended. With no text since then it is skipped, so
    // an empty paragraph is never recorded.
    std::size_t start = value_.paragraphs.empty() ? 0 : value_.paragraphs.back().range.end();
    if (value_.text.size() <= start) return;
    value_.paragraphs.push_back({{start, value_.text.size() - start}, inTextList});
}

RichText RichTextBuilder::finish(bool lastInTextList) {
    // Closes the trailing paragraph before handing over the value. value_ is moved out, so the
    // builder no longer holds the text.
    closeParagraph(lastInTextList);
    return std::move(value_);
}

}  // namespace corvane
