#include "richtext/preview_restyle.h"

#include <algorithm>

#include "base/regex.h"
#include "base/text.h"

namespace corvane {

namespace {

RichTextFont previewFont(const std::optional<RichTextFont>& source) {
    RichTextFont font;
    font.systemFont = true;
    if (!source) {
        font.pointSize = kPreviewDefaultPointSize;
        return font;
    }
    font.pointSize = std::clamp(source->pointSize, kPreviewMinimumPointSize, kPreviewMaximumPointSize);
    font.bold = source->bold;
    font.italic = source->italic;
    return font;
}

// The ranges of list markers that begin in a paragraph of a text list.
std::vector<TextRange> listMarkerRanges(const RichText& text) {
    std::vector<TextRange> ranges;
    auto regex = Regex::compile(kListMarkerPattern, RegexOption::AnchorsMatchLines);
    if (!regex) return ranges;
    regex->enumerateMatches(text.text, [&](const RegexMatch& match) {
        if (match.range.location < text.text.size()) {
            const RichTextParagraph* paragraph = text.paragraphAt(match.range.location);
            if (paragraph && paragraph->inTextList) ranges.push_back(match.range);
        }
        return true;
    });
    return ranges;
}

}  // namespace

RichText restylePreviewText(const RichText& source) {
    RichText text = source;
    for (RichTextRun& run : text.runs) {
        RichTextAttributes& attributes = run.attributes;
        attributes.font = previewFont(attributes.font);
        // Every colour of the source gives way to the label colour; links then stand out.
        attributes.foreground = RichTextColor::ofRole(RichTextColorRole::label);
        if (attributes.link) {
            attributes.foreground = RichTextColor::ofRole(RichTextColorRole::link);
            attributes.underline = true;
        }
    }
    // Runs that differed only in what restyling replaced are one run now.
    text.coalesceRuns();

    // All at once: the same as deleting them the last first, without moving the text once per marker.
    text.erase(listMarkerRanges(text));
    // An override in the clip must not make the preview read as something else than what is pasted.
    text.erase(reorderingBidiControls(text.text));
    return text;
}

}  // namespace corvane
