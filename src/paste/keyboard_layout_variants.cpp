/*
 * Turns a text into its readings in the other keyboard layouts. The source layout is detected
 * once, and each grapheme cluster is paired with the source stroke that types it. That list of
 * strokes is then replayed against every target's strokeToChar.
 */
#include "paste/keyboard_layout_variants.h"

#include <algorithm>

#include "base/text.h"

namespace corvane {

std::vector<KeyboardLayoutPasteVariant> buildKeyboardLayoutVariants(
    std::string_view text, const std::vector<KeyboardLayoutMap>& maps,
    const std::optional<std::string>& current) {
    // Without two layouts there is nothing to convert into, so detection is skipped.
    if (isBlank(text) || maps.size() < 2) return {};
    const KeyboardLayoutMap* source = detectSourceKeyboardLayout(text, maps, current);
    if (source == nullptr) return {};

    // Each character with the stroke that typed it in the source layout, found once for all targets.
    struct Piece {
        std::string cluster;
        std::optional<KeyboardLayoutStroke> stroke;
        char32_t character = 0;
    };
    std::vector<Piece> pieces;
    for (auto& cluster : graphemeClusters(text)) {
        Piece piece{std::move(cluster), std::nullopt, 0};
        // Clusters the source does not type keep no stroke and are copied through unchanged for
        // every target.
        if (const auto c = keyboardLayoutCharacter(piece.cluster)) {
            if (const auto found = source->charToStroke.find(*c); found != source->charToStroke.end()) {
                piece.stroke = found->second;
                piece.character = *c;
            }
        }
        pieces.push_back(std::move(piece));
    }

    std::vector<KeyboardLayoutPasteVariant> variants;
    for (const auto& target : maps) {
        if (target.id == source->id) continue;
        std::string converted;
        converted.reserve(text.size() * 2);
        bool differs = false;
        for (const auto& piece : pieces) {
            if (piece.stroke) {
                if (const auto typed = target.strokeToChar.find(*piece.stroke);
                    typed != target.strokeToChar.end()) {
                    appendUtf8(converted, typed->second);
                    // A target counts only when at least one character really changed; layouts
                    // that share the same digit or punctuation keys would otherwise yield the text
                    // itself.
                    differs = differs || typed->second != piece.character;
                    continue;
                }
            }
            converted += piece.cluster;
        }
        if (!differs || converted.empty()) continue;
        // When two targets give the same text, only the earlier one is kept, for example two
        // layouts that read the strokes alike.
        const bool seen =
            std::any_of(variants.begin(), variants.end(),
                        [&](const KeyboardLayoutPasteVariant& v) { return v.value == converted; });
        if (seen) continue;
        variants.push_back({target.id, target.name, std::move(converted)});
    }
    return variants;
}

}  // namespace corvane
