/*
 * Sizes and places the custom panel and prepares the texts its rows show. The height functions are
 * templates that serve both a plain vector of nodes and a CustomMenuNodeList. columnHeight adds up
 * each row's height by its presentation kind and stops once the sum passes the bound. panelHeight
 * puts the search row over that column. The screen and frame functions choose where the popover
 * opens and keep it inside the visible frame, and the string helpers trim preview, hint and title
 * text.
 */
#include "custommenu/custom_menu_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/text.h"
#include "base/tool_tip_text.h"
#include "custommenu/custom_menu_node_list.h"
#include "custommenu/paste_option.h"

namespace corvane {

namespace {

// Separators are 9 high, enabled rows 24 and disabled rows 23; columnHeight uses this only for
// Standard rows.
double rowHeight(const CustomMenuNode& node) {
    if (node.isSeparator) return 9;
    return node.isEnabled ? 24 : 23;
}

// Returns false past the end, so callers can test the row after the last one without their own
// bounds check.
template <typename Rows>
bool isSeparatorAt(const Rows& nodes, std::size_t index) {
    return index < nodes.size() && nodes[index].isSeparator;
}

template <typename Rows>
double columnHeight(const Rows& nodes, double width, double maxHeight, double verticalPadding,
                    double bottomPadding, const CustomMenuTextMeasurer* measurer);

// Example with maxHeight 704: the column is bounded at 704 − 38 − 1 = 665. Three enabled rows give
// 72 + 6 bottom padding = 78, and 39 + 78 = 117 is raised to the 160 floor.
template <typename Rows>
double panelHeight(const Rows& nodes, double maxHeight) {
    // The search row and its divider over the root column, each row as tall as the column makes it (a
    // hint row is 48 high): a panel whose rows fit shows them all, without a scroll bar. The column is
    // measured no further than the panel can show, so a library of tens of thousands of rows costs no
    // more than a screenful.
    const double column =
        columnHeight(nodes, kCustomMenuWidth, maxHeight - kCustomMenuSearchRowHeight - 1, 0, 6, nullptr);
    return std::min(std::max(kCustomMenuSearchRowHeight + 1 + column, 160.0), maxHeight);
}

}  // namespace

double customMenuPanelHeight(const std::vector<CustomMenuNode>& nodes, double maxHeight) {
    return panelHeight(nodes, maxHeight);
}

double customMenuPanelHeight(const CustomMenuNodeList& nodes, double maxHeight) {
    return panelHeight(nodes, maxHeight);
}

// A point that lies on no screen falls through to the centre of the button frame, and then to the
// first screen in the list.
std::optional<Screen> customMenuScreen(const std::vector<Screen>& screens, std::optional<ScreenPoint> point,
                                       std::optional<ScreenRect> buttonFrame) {
    if (screens.empty()) return std::nullopt;
    if (point) {
        for (const auto& screen : screens)
            if (screen.frame.contains(*point)) return screen;
        for (const auto& screen : screens)
            if (screen.visibleFrame.contains(*point)) return screen;
    }
    if (buttonFrame) {
        const ScreenPoint centre{buttonFrame->x + buttonFrame->width / 2,
                                 buttonFrame->y + buttonFrame->height / 2};
        for (const auto& screen : screens)
            if (screen.frame.contains(centre)) return screen;
    }
    return screens.front();
}

ScreenRect customMenuPopoverFrame(const ScreenRect& anchor, const std::optional<Screen>& screen, double width,
                                  double height) {
    // Starts centred on the anchor's x and ending at its minY. Example: an anchor at x 100, 20
    // wide, and a panel 420 wide give x = 110 − 210 = −100 before clamping.
    ScreenRect frame{anchor.x + anchor.width / 2 - width / 2, anchor.minY() - height, width, height};
    if (!screen) return frame;
    const double screenMidY = screen->frame.y + screen->frame.height / 2;
    // An anchor whose centre has a lower y than the screen's middle puts the panel past its maxY
    // instead.
    if (anchor.y + anchor.height / 2 < screenMidY) frame.y = anchor.maxY();
    const ScreenRect& visible = screen->visibleFrame;
    // Each clamp applies the max last, so a panel wider or taller than the visible frame sticks to
    // its min edge.
    frame.x = std::max(visible.minX(), std::min(frame.x, visible.maxX() - width));
    frame.y = std::max(visible.minY(), std::min(frame.y, visible.maxY() - height));
    return frame;
}

std::string previewShownText(std::string_view text) {
    std::string shown;
    std::size_t start = 0;
    // `start <= text.size()` keeps an empty last line after a trailing newline. After the final
    // line, start becomes size + 1 and the loop ends.
    for (int line = 0; line < kPreviewMaxLines && start <= text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Anything past kPreviewLineBytes on a line is dropped, and the next line starts after
        // that line's newline.
        std::size_t cut = std::min(end, start + kPreviewLineBytes);
        // Steps back over UTF-8 continuation bytes (10xxxxxx) so the cut never splits a character.
        while (cut > start && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        if (line > 0) shown += '\n';
        shown.append(text.substr(start, cut - start));
        start = end + 1;
    }
    return shown;
}

double multilinePreviewHeight(const CustomMenuNode& node, double width,
                              const CustomMenuTextMeasurer* measurer) {
    // The card's text is inset by the row's and the card's paddings on either side, as the card lays it out.
    const double layoutWidth =
        std::max(width - 2 * kPreviewTextInset - (node.shortcut ? kPreviewShortcutColumn : 0), 100.0);
    const double line = measurer ? std::ceil(measurer->lineHeight(13)) : 16;
    // Without a measurer, the text counts as one 16-point line, so the card is 16 + 41 = 57.
    double text = line;
    if (measurer) {
        if (node.attributedPreview) {
            text = measurer->richTextHeight(*node.attributedPreview, layoutWidth, kPreviewMaxLines);
        } else {
            const std::string& source = node.toolTip ? *node.toolTip : node.title;
            text = measurer->plainTextHeight(previewShownText(source), 13, layoutWidth, kPreviewMaxLines);
        }
    }
    // Keeps the text between one line and kPreviewMaxLines lines. Example: a line of 16 and a
    // measured 50 give 50 + 41 = 91.
    text = std::clamp(std::ceil(text), line, line * kPreviewMaxLines);
    return text + 41;
}

double imagePreviewHeight(const CustomMenuNode& node, double width) {
    const auto& preview = node.imagePreview;
    // A missing, empty or zero-sized image gets a fixed 190.
    if (!preview || preview->png.size() == 0 || preview->pixelWidth <= 0 || preview->pixelHeight <= 0)
        return 190;
    const double shown = std::max(width - 20, 120.0);
    // Example: width 420 shows the image 400 wide, and 800 × 600 pixels give 300, which is inside
    // 120–320, so the row is 341.
    const double height = shown * preview->pixelHeight / preview->pixelWidth;
    return std::clamp(height, 120.0, 320.0) + 41;
}

double customMenuColumnHeight(const std::vector<CustomMenuNode>& nodes, double width, double maxHeight,
                              double verticalPadding, double bottomPadding,
                              const CustomMenuTextMeasurer* measurer) {
    return columnHeight(nodes, width, maxHeight, verticalPadding, bottomPadding, measurer);
}

double customMenuColumnHeight(const CustomMenuNodeList& nodes, double width, double maxHeight,
                              double verticalPadding, double bottomPadding,
                              const CustomMenuTextMeasurer* measurer) {
    return columnHeight(nodes, width, maxHeight, verticalPadding, bottomPadding, measurer);
}

namespace {

template <typename Rows>
double columnHeight(const Rows& nodes, double width, double maxHeight, double verticalPadding,
                    double bottomPadding, const CustomMenuTextMeasurer* measurer) {
    double sum = 0;
    bool stripCounted = false;
    std::optional<std::size_t> lastPasteOption;
    std::size_t i = 0;
    for (const CustomMenuNode& node : nodes) {
        // Rows only add height: once past the bound, the rest cannot change the answer.
        if (2 * verticalPadding + sum + bottomPadding >= maxHeight) return maxHeight;
        std::visit(
            [&](const auto& kind) {
                using Kind = std::decay_t<decltype(kind)>;
                if constexpr (std::is_same_v<Kind, CustomMenuNodePresentation::Standard>) {
                    sum += rowHeight(node);
                } else if constexpr (std::is_same_v<Kind, CustomMenuNodePresentation::SectionHeader>) {
                    sum += 23;
                } else if constexpr (std::is_same_v<Kind, CustomMenuNodePresentation::Hint>) {
                    // A hint row gets 4 more below it unless it is the last row or a separator
                    // follows.
                    sum += 48;
                    if (i + 1 < nodes.size() && !isSeparatorAt(nodes, i + 1)) sum += 4;
                } else if constexpr (std::is_same_v<Kind, CustomMenuNodePresentation::Loading>) {
                    sum += 24;
                } else if constexpr (std::is_same_v<Kind, CustomMenuNodePresentation::MultilinePreview>) {
                    sum += multilinePreviewHeight(node, width, measurer);
                } else if constexpr (std::is_same_v<Kind, CustomMenuNodePresentation::ImagePreview>) {
                    sum += imagePreviewHeight(node, width);
                } else if constexpr (std::is_same_v<Kind, CustomMenuNodePresentation::PasteOption>) {
                    // All paste-option rows share one strip, so its height counts only once.
                    if (!stripCounted) sum += pasteOptionStripHeight(kPasteOptionLabelLineHeight);
                    stripCounted = true;
                    lastPasteOption = i;
                }
            },
            node.presentation.value);
        ++i;
    }
    // The strip gets 9 of space after it only when a row that is not a separator follows the last
    // paste option.
    if (lastPasteOption && *lastPasteOption + 1 < nodes.size() && !isSeparatorAt(nodes, *lastPasteOption + 1))
        sum += 9;
    const double total = 2 * verticalPadding + sum + bottomPadding;
    // At least 44 even for an empty column, and never more than maxHeight.
    return std::min(std::max(total, 44.0), maxHeight);
}

}  // namespace

std::string hintDisplayText(std::string_view title) {
    std::size_t characters = 0;
    // Counts code points, not bytes, up to the first ASCII or fullwidth colon. Example: "Tip:
    // Press X" has 3 before the colon and shows "Press X". With no colon, the title shows whole.
    for (std::size_t at = 0; at < title.size();) {
        const Utf8Step step = decodeUtf8(title, at);
        if (step.codePoint == U':' || step.codePoint == U'\uFF1A') {
            if (characters < 13) return trimmed(title.substr(at + step.length));
            return std::string(title);
        }
        ++characters;
        at += step.length;
    }
    return std::string(title);
}

std::string collapsedTitle(std::string_view title) {
    std::string out;
    std::string piece;
    auto flush = [&] {
        if (piece.empty()) return;
        if (!out.empty()) out += ' ';
        out += piece;
        piece.clear();
    };
    for (std::size_t at = 0; at < title.size();) {
        const Utf8Step step = decodeUtf8(title, at);
        const char32_t c = step.codePoint;
        // The list covers ASCII whitespace, no-break space, the line and paragraph separators,
        // ideographic space and next-line.
        const bool blank = c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' ||
                           c == U'\u00A0' || c == U'\u2028' || c == U'\u2029' || c == U'\u3000' ||
                           c == U'\u0085';
        // Leading and trailing blanks vanish and a run of blanks becomes one space. Example: "
        // a\n\tb " gives "a b".
        if (blank) {
            flush();
        } else {
            piece.append(title.substr(at, step.length));
        }
        at += step.length;
    }
    flush();
    return out;
}

std::string customMenuRowToolTip(const CustomMenuNode& node) {
    return toolTipHead(node.toolTip ? *node.toolTip : node.title);
}

}  // namespace corvane
