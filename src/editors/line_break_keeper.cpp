/*
 * Maps a text's own line breaks to the single "\n" the text area shows, and back again. load
 * records each break in order and flattens it to "\n". update keeps that list aligned with the
 * area's raw text by comparing the raw text before and after a change. restore replaces the i-th
 * separator with the i-th recorded break. load must come first, and every later change must reach
 * update, or separators and breaks fall out of step.
 */
#include "editors/line_break_keeper.h"

#include <algorithm>

namespace corvane {

namespace {

bool isBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

std::size_t countSeparators(std::u16string_view raw) {
    return static_cast<std::size_t>(std::count(raw.begin(), raw.end(), LineBreakKeeper::kBlockSeparator));
}

}  // namespace

std::u16string LineBreakKeeper::load(std::u16string_view text) {
    breaks_.clear();
    std::u16string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!isBreak(c)) {
            shown.push_back(c);
            continue;
        }
        // A "\r\n" pair is one break and is kept whole. For "a\r\nb\rc" the shown text is
        // "a\nb\nc" and breaks_ holds "\r\n" then "\r".
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            breaks_.push_back(u"\r\n");
            ++i;
        } else {
            breaks_.push_back(std::u16string(1, c));
        }
        shown.push_back(u'\n');
    }
    return shown;
}

void LineBreakKeeper::update(std::u16string_view before, std::u16string_view after) {
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    std::size_t suffix = 0;
    // The suffix stops where the prefix ends in the shorter text, so the two never overlap. Take
    // before = a S b S c and after = a S c, with S the separator. That gives prefix 2, suffix 1,
    // first 1, removed 1 and added 0, so only the second break is erased.
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::size_t first = countSeparators(before.substr(0, prefix));
    const std::size_t removed = countSeparators(before.substr(prefix, before.size() - prefix - suffix));
    const std::size_t added = countSeparators(after.substr(prefix, after.size() - prefix - suffix));
    const std::size_t start = std::min(first, breaks_.size());
    const std::size_t end = std::min(start + removed, breaks_.size());
    breaks_.erase(breaks_.begin() + static_cast<std::ptrdiff_t>(start),
                  breaks_.begin() + static_cast<std::ptrdiff_t>(end));
    breaks_.insert(breaks_.begin() + static_cast<std::ptrdiff_t>(start), added, u"\n");
}

std::u16string LineBreakKeeper::restore(std::u16string_view raw) const {
    std::u16string text;
    text.reserve(raw.size() + breaks_.size());
    std::size_t next = 0;
    for (char16_t c : raw) {
        if (c != kBlockSeparator) {
            text.push_back(c);
            continue;
        }
        // A separator the keeper does not know of (it cannot be, while every change is reported)
        // still reads as a line break.
        text += next < breaks_.size() ? breaks_[next] : std::u16string(u"\n");
        ++next;
    }
    return text;
}

}  // namespace corvane
