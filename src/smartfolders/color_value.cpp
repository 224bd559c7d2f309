/*
 * Parses colour notations into RGBAColor, scaling each 0–255 component to 0–1. colorValue trims
 * the text, then tries the hexadecimal form before the rgb()/rgba() form. Each form takes the
 * first regular-expression match anywhere in the text.
 */
#include "smartfolders/color_value.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "base/text.h"

namespace corvane {

std::optional<RGBAColor> colorValue(std::string_view text) {
    const std::string value = trimmed(text);
    if (value.empty()) return std::nullopt;
    // The hexadecimal form wins even when an rgb() notation comes earlier in the text.
    if (auto color = hexColorValue(value)) return color;
    return rgbColorValue(value);
}

std::optional<RGBAColor> hexColorValue(std::string_view text) {
    const auto match = regexFirstMatch("(?i)#([0-9a-f]{3}|[0-9a-f]{4}|[0-9a-f]{6}|[0-9a-f]{8})\\b", text);
    if (!match) return std::nullopt;
    const std::string digits = lowercased(match->capture(text, 1));
    std::string full;
    // Short forms double each digit, so "f08" becomes "ff0088".
    if (digits.size() == 3 || digits.size() == 4) {
        for (char c : digits) full.append(2, c);
    } else {
        full = digits;
    }
    // Six digits get an opaque alpha, so every form ends as eight digits read as 0xRRGGBBAA. For
    // "1e90ff", red is 0x1e = 30, giving 30/255.
    if (full.size() == 6) full += "ff";
    std::uint32_t value = 0;
    // Eight hexadecimal digits fit exactly in 32 bits, so this read cannot overflow.
    const auto [end, error] = std::from_chars(full.data(), full.data() + full.size(), value, 16);
    if (error != std::errc() || end != full.data() + full.size()) return std::nullopt;
    return RGBAColor{
        static_cast<double>((value >> 24) & 0xFF) / 255.0, static_cast<double>((value >> 16) & 0xFF) / 255.0,
        static_cast<double>((value >> 8) & 0xFF) / 255.0, static_cast<double>(value & 0xFF) / 255.0};
}

std::optional<double> rgbComponent(const RegexMatch& match, std::size_t group, std::string_view text) {
    if (!match.groupRange(group)) return std::nullopt;
    const std::string digits = match.capture(text, group);
    if (digits.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The pattern's \d{1,3} admits up to 999, so the 0–255 range is enforced here: rgb(300, 0, 0)
    // yields no colour at all.
    if (error != std::errc() || end != digits.data() + digits.size() || value < 0 || value > 255)
        return std::nullopt;
    return static_cast<double>(value) / 255.0;
}

std::optional<RGBAColor> rgbColorValue(std::string_view text) {
    const auto match = regexFirstMatch(
        "(?i)\\brgba?\\(\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})\\s*,\\s*(\\d{1,3})(?:\\s*,\\s*([01](?:\\.\\d+)?|\\."
        "\\d+))?\\s*\\)",
        text);
    if (!match) return std::nullopt;
    const auto red = rgbComponent(*match, 1, text);
    const auto green = rgbComponent(*match, 2, text);
    const auto blue = rgbComponent(*match, 3, text);
    if (!red || !green || !blue) return std::nullopt;
    double alpha = 1;
    // Alpha is optional and stays 1 when absent or unreadable. The pattern admits forms like
    // "0.5", ".5" and "1.5", and anything above 1 is clamped to 1.
    if (match->groupRange(4)) {
        const std::string written = match->capture(text, 4);
        // from_chars reads the C locale's decimal point whatever the process locale is.
        double value = 0;
        const auto [end, error] = std::from_chars(written.data(), written.data() + written.size(), value);
        if (error == std::errc() && end == written.data() + written.size() && value >= 0)
            alpha = std::min(value, 1.0);
    }
    return RGBAColor{*red, *green, *blue, alpha};
}

}  // namespace corvane
