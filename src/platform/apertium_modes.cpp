#include "platform/apertium_modes.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/language_tags.h"

namespace corvane {
namespace {

bool isLanguageSubtag(const std::string& code) {
    return (code.size() == 2 || code.size() == 3) &&
           std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::islower(c); });
}

std::string trimmed(const std::string& line) {
    const auto first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

std::optional<ApertiumMode> parseMode(const std::string& name) {
    const auto dash = name.find('-');
    if (dash == std::string::npos || name.find('-', dash + 1) != std::string::npos) return std::nullopt;
    const std::string source = name.substr(0, dash);
    std::string target = name.substr(dash + 1);
    std::string variant;
    if (const auto underscore = target.find('_'); underscore != std::string::npos) {
        variant = target.substr(underscore + 1);
        target.resize(underscore);
        if (variant.empty()) return std::nullopt;
    }
    if (!isLanguageSubtag(source) || !isLanguageSubtag(target)) return std::nullopt;
    auto sourceCode = languageCodeOf(source);
    auto targetCode = languageCodeOf(target);
    if (!sourceCode || !targetCode) return std::nullopt;
    std::transform(variant.begin(), variant.end(), variant.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    return ApertiumMode{name, *sourceCode, *targetCode, variant};
}

bool servesTarget(const ApertiumMode& mode, const std::string& code, const std::string& region) {
    return mode.target == code && (mode.variant.empty() || mode.variant == region);
}

// The direct mode from one language code to a target, plain first.
std::optional<std::string> directMode(const std::vector<ApertiumMode>& modes, const std::string& source,
                                      const std::string& target, const std::string& region) {
    const ApertiumMode* chosen = nullptr;
    for (const auto& mode : modes) {
        if (mode.source != source || !servesTarget(mode, target, region)) continue;
        if (mode.variant.empty()) return mode.name;
        if (!chosen) chosen = &mode;
    }
    if (chosen) return chosen->name;
    return std::nullopt;
}

}  // namespace

std::vector<ApertiumMode> parseApertiumModes(const std::string& listing) {
    std::vector<ApertiumMode> modes;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        if (auto mode = parseMode(trimmed(line))) modes.push_back(*mode);
    }
    return modes;
}

std::vector<std::string> apertiumRoute(const std::vector<ApertiumMode>& modes, const std::string& source,
                                       const std::string& target) {
    const auto sourceCode = languageCodeOf(source);
    const auto targetCode = languageCodeOf(target);
    if (!sourceCode || !targetCode || *sourceCode == *targetCode) return {};
    const std::string region = regionOf(target);
    if (auto direct = directMode(modes, *sourceCode, *targetCode, region)) return {*direct};
    // One pivot: a plain mode out of the source into a language from which the target is reached.
    for (const auto& first : modes) {
        if (first.source != *sourceCode || !first.variant.empty() || first.target == *targetCode) continue;
        if (auto second = directMode(modes, first.target, *targetCode, region)) return {first.name, *second};
    }
    return {};
}

}  // namespace corvane
