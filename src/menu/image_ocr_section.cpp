/*
 * Builds the recognised-text section of an image clip's submenu. While recognition runs it adds a
 * disabled progress row. Afterwards it adds a paste-all row for the trimmed text and one paste row
 * for each distinct trimmed line, up to the cap. Lines are split at every Unicode line break and
 * compared by canonical equivalence. Each paste row carries the unmasked text it pastes, while its
 * title may be masked and shortened.
 */
#include "menu/image_ocr_section.h"

#include "menu/menu_tags.h"
#include "smartfolders/sensitive_masking.h"
#include "texts/catalogue.h"

namespace corvane {

namespace {

constexpr const char* kWholeTextSymbol = "text.viewfinder";
constexpr const char* kLineSymbol = "text.cursor";
// Recognised lines are shown at most this many characters long, keeping this many at the end.
constexpr int kLineTitleLimit = 54;
constexpr int kLineTitleTail = 12;

// Template symbols at 18 by 18 points, so that both kinds of paste row show the same size of
// image.
ImageRef symbolImage(const char* name) {
    ImageRef image;
    image.assetName = name;
    image.isTemplate = true;
    image.pointWidth = 18;
    image.pointHeight = 18;
    return image;
}

MenuItemPtr disabledItem(const std::string& title) {
    auto item = MenuItem::make(title);
    item->setEnabled(false);
    return item;
}

MenuItemPtr pasteItem(const std::string& title, const std::string& value, const char* symbol,
                      const std::shared_ptr<MenuActionTarget>& target) {
    auto item = MenuItem::make(title, MenuAction::pasteContextValue);
    item->setTarget(target);
    item->setKeyEquivalentModifierMask(0);
    item->setImage(symbolImage(symbol));
    // The represented object is what gets pasted; the title shown may differ from it.
    item->setRepresentedObject(value);
    return item;
}

// The pieces of a text between line breaks: LF, VT, FF, CR, NEL, LINE SEPARATOR, PARAGRAPH SEPARATOR.
std::vector<std::string> splitAtLineBreaks(const std::string& text) {
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t breakLength = 0;
        // LF, VT, FF and CR each count as a break, so "a\r\nb" splits into "a", "" and "b"; the
        // empty piece is dropped later.
        if (byte >= 0x0A && byte <= 0x0D) {
            breakLength = 1;
        } else if (text.compare(i, 2, "\xC2\x85") == 0) {
            breakLength = 2;
        } else if (text.compare(i, 3, "\xE2\x80\xA8") == 0 || text.compare(i, 3, "\xE2\x80\xA9") == 0) {
            breakLength = 3;
        }
        if (breakLength > 0) {
            pieces.push_back(std::move(piece));
            piece.clear();
            i += breakLength;
        } else {
            // UTF-8 continuation bytes lie outside 0x0A–0x0D and are never the lead bytes tested
            // above, so a multibyte character is never split.
            piece += text[i++];
        }
    }
    // The last piece is kept even when empty, so an empty text gives one empty piece.
    pieces.push_back(std::move(piece));
    return pieces;
}

}  // namespace

std::vector<std::string> uniqueNonEmptyTexts(
    const std::vector<std::string>& texts,
    std::unordered_set<std::string, CanonicalHash, CanonicalEqual>& seen) {
    std::vector<std::string> kept;
    for (const auto& text : texts) {
        // seen belongs to the caller, so texts seen in an earlier call are also skipped; a
        // precomposed and a decomposed "é" count as the same text.
        if (text.empty() || seen.contains(text)) continue;
        seen.insert(text);
        kept.push_back(text);
    }
    return kept;
}

bool imageOCRMenuSection(const std::optional<std::string>& text, bool isPending, Menu& submenu,
                         bool maskingEnabled, const std::shared_ptr<MenuActionTarget>& target) {
    // Pending is checked first, so any text passed in is not shown while recognition still runs.
    if (isPending) {
        submenu.addItem(MenuItem::separator());
        submenu.addItem(disabledItem(texts::imageOcrHeader()));
        auto progress = disabledItem(texts::imageOcrRecognizing());
        progress->setTag(recognizingItemTag);
        progress->setImage(symbolImage(kWholeTextSymbol));
        submenu.addItem(progress);
        return true;
    }
    if (!text) return false;
    const std::string whole = trimmed(*text);
    if (whole.empty()) return false;

    submenu.addItem(MenuItem::separator());
    submenu.addItem(disabledItem(texts::imageOcrHeader()));
    submenu.addItem(pasteItem(texts::imageOcrPasteAll(), whole, kWholeTextSymbol, target));

    std::vector<std::string> pieces;
    // Trimming each piece makes "  a" and "a" duplicates and turns blank lines into empty texts,
    // which are then dropped.
    for (const auto& piece : splitAtLineBreaks(whole)) pieces.push_back(trimmed(piece));
    std::unordered_set<std::string, CanonicalHash, CanonicalEqual> seen;
    auto lines = uniqueNonEmptyTexts(pieces, seen);
    // The cap is applied after removing duplicates, so these are the first eight distinct lines.
    if (lines.size() > kImageOCRMaxLineItems) lines.resize(kImageOCRMaxLineItems);
    for (const auto& line : lines) {
        // Only a one-line text has a line equal to the whole; paste-all already offers it.
        if (canonicallyEqual(line, whole)) continue;
        // Only the title is masked; the row still pastes the unmasked line.
        const std::string shown = maskingEnabled ? maskSensitiveData(line) : line;
        const std::string title = texts::recognizedLinePasteFormat(
            truncateMiddle(collapseWhitespace(shown), kLineTitleLimit, kLineTitleTail));
        submenu.addItem(pasteItem(title, line, kLineSymbol, target));
    }
    return true;
}

}  // namespace corvane
