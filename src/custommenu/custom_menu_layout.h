// The custom panel's geometry as plain functions: the popover's height and placement, the screen it
// opens on, the estimated heights a column frames itself with, and the hint row's text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "custommenu/custom_menu_node.h"
#include "platform/screens.h"

namespace corvane {

// Measures text for the height estimates; the desktop lays text out with the toolkit, tests use fixed
// metrics.
class CustomMenuTextMeasurer {
  public:
    virtual ~CustomMenuTextMeasurer() = default;
    // The height of `text` in the system font of `pixelSize` wrapped within `width`. May stop measuring
    // once `maxLines` lines are laid out.
    virtual double plainTextHeight(std::string_view text, double pixelSize, double width,
                                   int maxLines) const = 0;
    virtual double richTextHeight(const RichText& text, double width, int maxLines) const = 0;
    // The line height of the system font of `pixelSize`.
    virtual double lineHeight(double pixelSize) const = 0;
};

inline constexpr double kCustomMenuWidth = 420;
inline constexpr double kCustomMenuHeightWithoutScreen = 704;
inline constexpr double kCustomMenuSearchRowHeight = 38;
inline constexpr int kPreviewMaxLines = 18;

// 45 plus 9 per top-level separator, 24 per enabled and 23 per disabled row; at least 160 and at most
// `maxHeight` (which wins below 160).
double customMenuPanelHeight(const std::vector<CustomMenuNode>& nodes, double maxHeight);
double customMenuPanelHeight(const CustomMenuNodeList& nodes, double maxHeight);

// With a point: the first screen whose frame holds it, else the first whose visible frame does; without
// one, or when none holds it, the screen of the status button (`buttonFrame`), else the main screen.
std::optional<Screen> customMenuScreen(const std::vector<Screen>& screens, std::optional<ScreenPoint> point,
                                       std::optional<ScreenRect> buttonFrame);

// The popover's frame: centred on the anchor, its top edge at the anchor's bottom edge, or its bottom
// edge at the anchor's top edge when the anchor lies in the lower half of `screen`; kept inside the
// visible frame.
ScreenRect customMenuPopoverFrame(const ScreenRect& anchor, const std::optional<Screen>& screen, double width,
                                  double height);

// What a text preview card lays out of a text that may be very long: its first kPreviewMaxLines lines,
// each cut after kPreviewLineBytes bytes (at a character's start). A card shows at most that many lines
// and no line of it holds that much, so it looks the same, while laying out a long clip whole cost
// the card (and its height estimate) as much as the clip is long.
inline constexpr std::size_t kPreviewLineBytes = 4096;
std::string previewShownText(std::string_view text);

// A text preview card's text starts this far in from each side of its row, and a shortcut beside it takes
// at least this much of the width.
inline constexpr int kPreviewTextInset = 15;
inline constexpr int kPreviewShortcutColumn = 42;
double multilinePreviewHeight(const CustomMenuNode& node, double width,
                              const CustomMenuTextMeasurer* measurer);
double imagePreviewHeight(const CustomMenuNode& node, double width);
// The estimated height of a column of `nodes`: rows by presentation, the paste-option strip's line, the
// space after hint rows, the paddings; at least 44 and at most `maxHeight`.
double customMenuColumnHeight(const std::vector<CustomMenuNode>& nodes, double width, double maxHeight,
                              double verticalPadding, double bottomPadding,
                              const CustomMenuTextMeasurer* measurer = nullptr);
double customMenuColumnHeight(const CustomMenuNodeList& nodes, double width, double maxHeight,
                              double verticalPadding, double bottomPadding,
                              const CustomMenuTextMeasurer* measurer = nullptr);

// A hint title "Label: sentence" shows the sentence alone when the label is shorter than 13 characters.
std::string hintDisplayText(std::string_view title);
// A title on one line: pieces split at blanks and line breaks joined by single blanks.
std::string collapsedTitle(std::string_view title);
// A row's tool tip, whether or not the row shows its title whole: the node's tool tip, else its title as
// written (its line breaks and runs of blanks kept, which the row's one line collapses), cut to the head a
// tool tip shows of a long text.
std::string customMenuRowToolTip(const CustomMenuNode& node);

}  // namespace corvane
