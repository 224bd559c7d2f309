/*
 * Builds per-layout tables between key strokes and the characters they type, and picks the layout
 * a text most likely came from. makeKeyboardLayoutMap walks one input source's keys.
 * detectSourceKeyboardLayout samples the text's grapheme clusters and reduces each to one code
 * point with keyboardLayoutCharacter. It then scores every map by how many sample characters its
 * charToStroke holds.
 */
#include "paste/keyboard_layout_map.h"

#include <unicode/uchar.h>

#include "base/text.h"

namespace corvane {
namespace {

// The control characters of the platform's set: general categories Cc and Cf.
bool isControlCharacter(char32_t c) {
    const auto type = u_charType(static_cast<UChar32>(c));
    return type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

bool isLetterOrNumber(char32_t c) {
    const auto mask = U_GET_GC_MASK(static_cast<UChar32>(c));
    return (mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

std::optional<char32_t> onlyCodePoint(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const Utf8Step step = decodeUtf8(text, 0);
    // A cluster of several code points fails here: "e" plus a combining accent decodes a first
    // step of one byte out of three.
    if (step.length != text.size()) return std::nullopt;
    return step.codePoint;
}

}  // namespace

std::optional<char32_t> keyboardLayoutCharacter(std::string_view cluster) {
    if (auto c = onlyCodePoint(cluster)) return c;
    // A character written decomposed ("e" and a combining accent) is the key's composed character.
    return onlyCodePoint(canonicalKey(cluster));
}

std::optional<KeyboardLayoutMap> makeKeyboardLayoutMap(const KeyboardInputSource& source) {
    if (source.id.empty() || source.name.empty() || !source.keyText) return std::nullopt;
    KeyboardLayoutMap map{source.id, source.name, {}, {}};
    for (std::uint16_t keyCode = 0; keyCode < 128; ++keyCode) {
        for (const std::uint32_t state : {KeyboardLayoutStroke::kNoModifier, KeyboardLayoutStroke::kShift}) {
            const std::u32string text = source.keyText(keyCode, state == KeyboardLayoutStroke::kShift);
            // One UTF-16 unit: a single code point of the basic plane.
            if (text.size() != 1 || text[0] > 0xFFFF || (text[0] >= 0xD800 && text[0] <= 0xDFFF)) continue;
            if (isControlCharacter(text[0])) continue;
            const KeyboardLayoutStroke stroke{keyCode, state};
            map.strokeToChar.try_emplace(stroke, text[0]);
            map.charToStroke.try_emplace(text[0], stroke);
        }
    }
    // Both tables fill together, so either being empty means no key typed a usable character.
    if (map.charToStroke.empty() || map.strokeToChar.empty()) return std::nullopt;
    return map;
}

const KeyboardLayoutMap* detectSourceKeyboardLayout(std::string_view text,
                                                    const std::vector<KeyboardLayoutMap>& maps,
                                                    const std::optional<std::string>& current) {
    const auto clusters = graphemeClusters(text);
    std::vector<std::optional<char32_t>> sample;
    for (const auto& cluster : clusters) {
        // Clusters are filtered by their first code point only. A letter carrying a combining
        // accent stays in the sample and is composed by keyboardLayoutCharacter, or counts as a
        // miss when it cannot be reduced to one code point.
        if (!cluster.empty() && isLetterOrNumber(decodeUtf8(cluster, 0).codePoint))
            sample.push_back(keyboardLayoutCharacter(cluster));
    }
    // A text of only punctuation or symbols falls back to every cluster, so layouts can still be
    // told apart by such keys.
    if (sample.empty())
        for (const auto& cluster : clusters) sample.push_back(keyboardLayoutCharacter(cluster));
    if (sample.empty()) return nullptr;

    const KeyboardLayoutMap* best = nullptr;
    std::size_t bestHits = 0;
    for (const auto& map : maps) {
        std::size_t hits = 0;
        for (const auto& c : sample)
            if (c && map.charToStroke.contains(*c)) ++hits;
        // A map with no hits is never chosen, even when it is the only map.
        if (hits == 0) continue;
        const bool better = best == nullptr || hits > bestHits ||
                            (hits == bestHits && current && map.id == *current && best->id != *current);
        if (better) {
            best = &map;
            bestHits = hits;
        }
    }
    if (best == nullptr) return nullptr;
    // The 40 % threshold truncates: 4 sampled characters give 1.6, so one hit passes, and 10 give
    // 4. With fewer than 3 characters it truncates to 0, and any map with a hit is accepted.
    const auto threshold = static_cast<std::size_t>(static_cast<double>(sample.size()) * 0.4);
    if (threshold == 0 || bestHits >= threshold) return best;
    return nullptr;
}

}  // namespace corvane
