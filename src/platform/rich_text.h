// Rich text as the previews show it: the text, its attribute runs (font size and traits, underline,
// link, colours) and its paragraphs with their text-list membership. Readers of RTF and HTML make it,
// restyling rewrites it, and the panel renders it.
//
// The text is kept in UTF-16, and every range counts UTF-16 code units of it (as every text range in
// this code base does), so runs, paragraphs and regular-expression matches index the same text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_range.h"

namespace corvane {

// Where a colour comes from: an explicit value of the document, or a role of the desktop's palette
// that the view resolves when it draws (so a preview follows a change of theme).
enum class RichTextColorRole { explicitColor, label, link };

struct RichTextColor {
    RichTextColorRole role = RichTextColorRole::explicitColor;
    // The explicit value (ignored for the roles).
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    static RichTextColor rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        return {RichTextColorRole::explicitColor, r, g, b, 255};
    }
    static RichTextColor ofRole(RichTextColorRole role) { return {role, 0, 0, 0, 255}; }
    friend bool operator==(const RichTextColor&, const RichTextColor&) = default;
};

// A font as far as previews keep it: its size and the traits that survive restyling. `systemFont`
// says the view draws it in the desktop's general font; otherwise it stands for the document's own.
struct RichTextFont {
    double pointSize = 12;
    bool bold = false;
    bool italic = false;
    bool systemFont = false;
    friend bool operator==(const RichTextFont&, const RichTextFont&) = default;
};

struct RichTextAttributes {
    std::optional<RichTextFont> font;  // none: the text has no font of its own
    bool underline = false;
    std::optional<std::string> link;  // the URL, as the document wrote it
    std::optional<RichTextColor> foreground;
    std::optional<RichTextColor> background;
    friend bool operator==(const RichTextAttributes&, const RichTextAttributes&) = default;
};

struct RichTextRun {
    TextRange range;
    RichTextAttributes attributes;
    friend bool operator==(const RichTextRun&, const RichTextRun&) = default;
};

// A paragraph runs up to and including its line feed (the last one may have none).
struct RichTextParagraph {
    TextRange range;
    bool inTextList = false;
    friend bool operator==(const RichTextParagraph&, const RichTextParagraph&) = default;
};

// Runs cover the text without gaps or overlaps, in order, and no two neighbours have equal
// attributes; paragraphs cover it the same way. An empty text has neither.
struct RichText {
    std::u16string text;
    std::vector<RichTextRun> runs;
    std::vector<RichTextParagraph> paragraphs;

    // The text in UTF-8.
    std::string plainText() const;
    // The attributes at a code unit (default attributes outside the text).
    RichTextAttributes attributesAt(std::size_t index) const;
    // The paragraph that holds a code unit, none outside the text.
    const RichTextParagraph* paragraphAt(std::size_t index) const;
    // Deletes a range of the text (clamped to it); runs and paragraphs shrink with it, and those left
    // empty go.
    void erase(TextRange range);
    // Deletes several ranges at once, in one pass over the text: the same as erasing them one by one,
    // the last first. The ranges must be in order and must not overlap.
    void erase(const std::vector<TextRange>& ranges);
    // Joins neighbouring runs whose attributes became equal.
    void coalesceRuns();

    friend bool operator==(const RichText&, const RichText&) = default;
};

// Builds a RichText from left to right: text appended with its attributes, paragraphs closed as
// their ends are reached. Neighbouring text with equal attributes becomes one run.
class RichTextBuilder {
  public:
    void append(std::u16string_view text, const RichTextAttributes& attributes);
    void append(char16_t unit, const RichTextAttributes& attributes) {
        append(std::u16string_view(&unit, 1), attributes);
    }
    // Ends the paragraph that runs from the end of the previous one to the end of the text so far;
    // nothing happens when that paragraph would be empty.
    void closeParagraph(bool inTextList);
    std::size_t length() const { return value_.text.size(); }
    // Room for about this many code units of text, so that large documents grow in one step.
    void reserve(std::size_t units);
    // Closes a last paragraph that has text (with `lastInTextList`) and hands out the value.
    RichText finish(bool lastInTextList = false);

  private:
    RichText value_;
};

}  // namespace corvane
