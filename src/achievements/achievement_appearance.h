// The colours and artwork names the achievement views share: one colour per tier, the confetti palette
// and the badge asset of each achievement. Plain values, so the rules that pick them are tested without
// a display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "achievements/achievement_definition.h"

namespace corvane {

struct AchievementColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const AchievementColor&) const = default;
};

// Mint, blue and purple, each dark enough for white text and light enough to read on a dark window.
AchievementColor tierColor(CorvaneAchievementTier tier);
// The symbol a tier's section header shows: "sparkle", "medal.fill", "crown.fill".
std::string_view tierSymbol(CorvaneAchievementTier tier);
// Pink, orange, yellow, mint, cyan, blue, purple.
const std::vector<AchievementColor>& confettiPalette();
// "Achievement." followed by the id: the badge artwork of one achievement.
std::string badgeAssetName(std::string_view achievementID);

}  // namespace corvane
